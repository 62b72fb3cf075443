/*
 * Holds the English wording, which also serves every language code that has no wording of its own,
 * because the functions in texts/messages.cpp fall back to "en". It fills one Wording with the
 * wizard groups, the uninstaller texts and the 64-bit notice, all identified by position. A text
 * passes through two steps before it is complete: substitute_names puts in the product name and
 * title, and wsprintf fills the single %s or %d where the role has one.
 */
#include "texts/wording.h"

namespace orvex::build {

// Because of the fallback, a gap here would show in unsupported languages as well as in English.
// "Next", "Cancel", "Install" and "Back" in the page texts, and "OK" in the disk prompt, quote the
// labels of the last group, so both have to be changed together. The & in a label marks its access
// key by the Windows convention: D in "I &do not accept the agreement", A in "I &accept the
// agreement".
Wording english_wording() {
  // Position decides the role. In group 6, for example, index 5 is failure and its %s takes the
  // reason, index 6 labels the documents button and index 8 asks about the restart. Long texts are
  // split over several literals that the compiler joins, so a comma belongs only at the end of a
  // complete text; an extra one inside the restart question would cut it in two and push its
  // second half to index 9, restart_request. The short lower-case entries at 23 to 27 of the
  // general group are the word_ roles, not full sentences.
  return {
      {
          {"Welcome", "", "<fontsize=12><b>Welcome to the {product} Setup Wizard</b></font>",
           "This wizard will install {product} on your computer.\r\n\r\n"
           "It is recommended that you close all other applications before continuing.",
           "Click Next to continue, or Cancel to exit Setup.", ""},
          {"Information", "Please read the following important information before continuing.", "",
           "", "", ""},
          {"License Agreement", "Please read the following license agreement carefully.", "",
           "Do you accept all the terms of the license agreement?", "I &accept the agreement",
           "I &do not accept the agreement"},
          {"Select Destination Folder", "Where should {product} be installed?",
           "Setup will install {product} into the following folder. To install into a different "
           "folder, type its name or click the ... button.",
           "", "", "", "Space required:", "Space available:", "%d MB"},
          {"Ready to Install", "Setup is now ready to install {product} on your computer.",
           "Click Install to begin the installation, or Back to review or change the settings.",
           "Destination folder:\r\n      <b>%s</b>", "", ""},
          {"Installing", "Please wait while Setup installs {product} on your computer.",
           "Installing:", "", "", ""},
          {"Setup Complete", "", "<fontsize=12><b>Completing the {product} Setup Wizard</b></font>",
           "{product} has been installed on your computer.", "Click Next to close this wizard.",
           "{product} could not be installed:\r\n\r\n%s", "Open the &documentation",
           "&Launch {product}",
           "To complete the installation of {product}, Setup must restart your computer. "
           "Do you want to restart now?",
           ""},
          {"{title}",
           "Select the destination folder",
           "Folder name:",
           "Drives:",
           "Checking the available disk space...",
           "The folder name is not valid. Please choose another folder.",
           "The destination folder does not exist. Do you want to create it?",
           "Some of the files to be replaced are write-protected. Replace them anyway?",
           "{product} cannot be installed.",
           "Access to the file %s is denied.",
           "The file %s is in use by another program.",
           "There is not enough free disk space in the destination folder. Continue anyway?",
           "There is not enough memory to continue.",
           "Files are being installed. If you stop now, the installation will be "
           "incomplete.\r\n\r\nDo you really want to stop?",
           "Setup is not finished. If you exit now, {product} will not be installed.\r\n\r\n"
           "Exit Setup?",
           "Setup was stopped. {product} has not been installed completely.",
           "The file %s cannot be opened.",
           "The file %s cannot be created.",
           "The file %s is damaged or cannot be read.",
           "The file %s cannot be written.",
           "The disk is full.",
           "Checksum error: the file %s cannot be installed.",
           "Access to the file %s is denied. It may be in use by another program.",
           "updated",
           "removed",
           "installed",
           "cannot remove, access denied",
           "cannot replace, access denied",
           "Please insert disk %d and click OK.",
           "The existing file\r\n%s\r\nis newer than the one Setup is about to install. "
           "Do you want to replace it?",
           "The existing file\r\n%s\r\nis in another language than the one Setup is about to "
           "install. Do you want to replace it?",
           "The setup file contains invalid data. It may be damaged: please obtain a new copy.",
           "The file %s contains damaged data. Install it anyway?",
           "Select Setup Language",
           "Select the language to use during the installation:"},
          {"< &Back", "&Next >", "Cancel", "&Install", "OK", "Cancel", "&Restart"},
      },
      {"{product} Uninstall", "Do you want to remove {product} and all of its components?",
       "{product} has been removed from your computer.",
       "Some elements could not be removed. You can remove them yourself.",
       "The file %s is in use. Close the program that uses it and try again.",
       "The shared file %s is no longer used by any program. Remove it?",
       "Restart Windows to complete the removal.",
       "The uninstall data of {product} is damaged or incomplete. Nothing was removed.",
       "%s (in use: removed when Windows restarts)", "%s (folder not empty)",
       "%s (shared file kept)", "%s (could not be removed)", "Removed: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} is a 64-bit application. It can be installed on 64-bit Windows only.",
  };
}

}  // namespace orvex::build
