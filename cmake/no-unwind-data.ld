/* Added to ld's own script (-T with INSERT) for the engine, which links
   without the C runtime's start-up files: nothing registers or reads the
   unwind data libgcc's and libssp's objects carry (no exceptions, no
   crtbegin.o), so it is left out of the file. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) }
}
INSERT BEFORE .text;
