/*
 * Copies a HeaderFont into a LOGFONTA, with height and width scaled to the screen, and has GDI
 * make the font, which the caller must delete.
 */
#include "render/package_font.h"

#include "base/screen_dpi.h"

HFONT create_package_font(const HeaderFont& f) {
  LOGFONTA font = {};
  // The package gives the font's size for 96 DPI.
  font.lfHeight = to_screen(f.height);
  font.lfWidth = to_screen(f.width);
  font.lfEscapement = f.escapement;
  font.lfOrientation = f.orientation;
  font.lfWeight = f.weight;
  font.lfItalic = f.italic;
  font.lfUnderline = f.underline;
  font.lfStrikeOut = f.strike_out;
  font.lfCharSet = f.char_set;
  font.lfOutPrecision = f.out_precision;
  font.lfClipPrecision = f.clip_precision;
  font.lfQuality = f.quality;
  font.lfPitchAndFamily = f.pitch_and_family;
  // A longer name is cut to fit, its closing zero included.
  lstrcpynA(font.lfFaceName, f.face_name, LF_FACESIZE);
  return CreateFontIndirectA(&font);
}
