/*
 * Passes the instance, command line and show command to run_setup, whose result becomes the exit
 * code.
 */
#include "app/run_setup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return run_setup(instance, command_line, show_command);
}
