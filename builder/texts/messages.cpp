#include "texts/messages.h"

#include <cstring>

#include "orvex/pages.h"

namespace orvex::build {

namespace {

using P = Placeholder;

// The groups of the page kinds come first, by kind, and take their names.
const char* const GROUP_NAMES[TEXT_GROUPS] = {PAGE_NAMES[PAGE_WELCOME],
                                              PAGE_NAMES[PAGE_INFORMATION],
                                              PAGE_NAMES[PAGE_LICENCE],
                                              PAGE_NAMES[PAGE_DIRECTORY],
                                              PAGE_NAMES[PAGE_CONFIRMATION],
                                              PAGE_NAMES[PAGE_INSTALLATION],
                                              PAGE_NAMES[PAGE_FINISH],
                                              "general",
                                              "buttons"};

// Page groups share the first six roles: title and subtitle in the banner,
// then the page texts of controls ID_TEXT1 to ID_TEXT4.
std::vector<MessageRole> page_roles(std::vector<MessageRole> extra_from_2) {
  std::vector<MessageRole> roles = {{"title", P::none}, {"subtitle", P::none}, {"text", P::none},
                                    {"text2", P::none}, {"text3", P::none},    {"text4", P::none}};
  for (size_t i = 0; i < extra_from_2.size(); ++i)
    if (extra_from_2[i].name) roles[2 + i] = extra_from_2[i];
  return roles;
}

const std::vector<std::vector<MessageRole>>& all_roles() {
  static const std::vector<std::vector<MessageRole>> roles = [] {
    std::vector<std::vector<MessageRole>> r(TEXT_GROUPS);
    r[0] = page_roles({});
    r[1] = page_roles({{"text", P::none}, {"next_button", P::none}});
    r[2] = page_roles(
        {{"text", P::none}, {"question", P::none}, {"accept", P::none}, {"decline", P::none}});
    r[3] = page_roles({});
    r[3].push_back({"required_label", P::none});
    r[3].push_back({"available_label", P::none});
    r[3].push_back({"space_format", P::one_number});
    r[4] = page_roles({{"text", P::none}, {"folder_text", P::one_string}});
    r[5] = page_roles({{"file_label", P::none}});
    r[6] = page_roles(
        {{"text", P::none}, {"text2", P::none}, {"text3", P::none}, {"failure", P::one_string}});
    r[6].push_back({"documents_button", P::none});
    r[6].push_back({"launch_option", P::none});
    r[6].push_back({"restart_question", P::none});
    r[6].push_back({"restart_request", P::none});
    r[7] = {
        {"product_title", P::none},
        {"browse_title", P::none},
        {"browse_folder_label", P::none},
        {"browse_drives_label", P::none},
        {"checking_space", P::none},
        {"invalid_folder", P::reason},
        {"create_folder", P::none},
        {"overwrite_read_only", P::none},
        {"cannot_install", P::reason},
        {"access_denied", P::reason},
        {"file_in_use", P::reason},
        {"not_enough_space", P::reason},
        {"no_memory", P::reason},
        {"stop_installing", P::none},
        {"stop_setup", P::none},
        {"setup_stopped", P::none},
        {"cannot_open", P::reason},
        {"cannot_create", P::reason},
        {"damaged_file", P::reason},
        {"cannot_write", P::reason},
        {"disk_full", P::reason},
        {"checksum_error", P::reason},
        {"access_denied_in_use", P::reason},
        {"word_updated", P::none},
        {"word_removed", P::none},
        {"word_installed", P::none},
        {"word_cannot_remove", P::none},
        {"word_cannot_replace", P::none},
        {"insert_disk", P::one_number},
        {"newer_file", P::one_string},
        {"other_language", P::one_string},
        {"invalid_data", P::reason},
        {"damaged_data", P::one_string},
    };
    r[8] = {{"back", P::none},    {"next", P::none}, {"cancel", P::none},
            {"install", P::none}, {"ok", P::none},   {"cancel_installation", P::none},
            {"restart", P::none}};
    return r;
  }();
  return roles;
}

using Texts = std::vector<std::vector<std::string>>;

Texts english() {
  return {
      {"Welcome", "", "<fontsize=12><b>Welcome to the {product} Setup Wizard</b></font>",
       "This wizard will install {product} on your computer.\r\n\r\n"
       "It is recommended that you close all other applications before continuing.",
       "Click Next to continue, or Cancel to exit Setup.", ""},
      {"Information", "Please read the following important information before continuing.", "", "",
       "", ""},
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
       "The file %s contains damaged data. Install it anyway?"},
      {"< &Back", "&Next >", "Cancel", "&Install", "OK", "Cancel", "&Restart"},
  };
}

Texts french() {
  return {
      {"Bienvenue", "",
       "<fontsize=12><b>Bienvenue dans l'assistant d'installation de {product}</b></font>",
       "Cet assistant va installer {product} sur votre ordinateur.\r\n\r\n"
       "Il est recommandé de fermer toutes les autres applications avant de continuer.",
       "Cliquez sur Suivant pour continuer ou sur Annuler pour quitter l'installation.", ""},
      {"Informations", "Veuillez lire les informations importantes suivantes avant de continuer.",
       "", "", "", ""},
      {"Contrat de licence", "Veuillez lire attentivement le contrat de licence suivant.", "",
       "Acceptez-vous tous les termes du contrat de licence ?", "J'&accepte le contrat",
       "Je &n'accepte pas le contrat"},
      {"Dossier de destination", "Où {product} doit-il être installé ?",
       "{product} sera installé dans le dossier suivant. Pour choisir un autre dossier, "
       "saisissez son nom ou cliquez sur le bouton ...",
       "", "", "", "Espace requis :", "Espace disponible :", "%d Mo"},
      {"Prêt à installer", "L'installation de {product} sur votre ordinateur peut commencer.",
       "Cliquez sur Installer pour commencer, ou sur Précédent pour revoir ou modifier les "
       "paramètres.",
       "Dossier de destination :\r\n      <b>%s</b>", "", ""},
      {"Installation en cours",
       "Veuillez patienter pendant l'installation de {product} sur votre ordinateur.",
       "Installation de :", "", "", ""},
      {"Installation terminée", "", "<fontsize=12><b>Fin de l'installation de {product}</b></font>",
       "{product} a été installé sur votre ordinateur.",
       "Cliquez sur Suivant pour fermer cet assistant.",
       "{product} n'a pas pu être installé :\r\n\r\n%s", "Ouvrir la &documentation",
       "&Lancer {product}",
       "Pour terminer l'installation de {product}, l'ordinateur doit être redémarré. "
       "Voulez-vous le redémarrer maintenant ?",
       ""},
      {"{title}",
       "Choisissez le dossier de destination",
       "Nom du dossier :",
       "Lecteurs :",
       "Vérification de l'espace disque disponible...",
       "Le nom du dossier n'est pas valide. Veuillez choisir un autre dossier.",
       "Le dossier de destination n'existe pas. Voulez-vous le créer ?",
       "Certains des fichiers à remplacer sont protégés en écriture. Les remplacer quand "
       "même ?",
       "{product} ne peut pas être installé.",
       "L'accès au fichier %s est refusé.",
       "Le fichier %s est utilisé par un autre programme.",
       "L'espace disque libre dans le dossier de destination est insuffisant. Continuer "
       "quand même ?",
       "La mémoire est insuffisante pour continuer.",
       "Des fichiers sont en cours d'installation. Si vous arrêtez maintenant, "
       "l'installation sera incomplète.\r\n\r\nVoulez-vous vraiment arrêter ?",
       "L'installation n'est pas terminée. Si vous quittez maintenant, {product} ne sera pas "
       "installé.\r\n\r\nQuitter l'installation ?",
       "L'installation a été interrompue. {product} n'a pas été installé complètement.",
       "Le fichier %s ne peut pas être ouvert.",
       "Le fichier %s ne peut pas être créé.",
       "Le fichier %s est endommagé ou illisible.",
       "Le fichier %s ne peut pas être écrit.",
       "Le disque est plein.",
       "Erreur de somme de contrôle : le fichier %s ne peut pas être installé.",
       "L'accès au fichier %s est refusé. Il est peut-être utilisé par un autre programme.",
       "mis à jour",
       "supprimé",
       "installé",
       "suppression impossible, accès refusé",
       "remplacement impossible, accès refusé",
       "Veuillez insérer le disque %d et cliquer sur OK.",
       "Le fichier existant\r\n%s\r\nest plus récent que celui que l'installation va copier. "
       "Voulez-vous le remplacer ?",
       "Le fichier existant\r\n%s\r\nest dans une autre langue que celui que l'installation "
       "va copier. Voulez-vous le remplacer ?",
       "Le fichier d'installation contient des données non valides. Il est peut-être "
       "endommagé : procurez-vous-en une nouvelle copie.",
       "Le fichier %s contient des données endommagées. L'installer quand même ?"},
      {"< &Précédent", "&Suivant >", "Annuler", "&Installer", "OK", "Annuler", "&Redémarrer"},
  };
}

Texts german() {
  return {
      {"Willkommen", "",
       "<fontsize=12><b>Willkommen beim Installationsassistenten von {product}</b></font>",
       "Dieser Assistent installiert {product} auf Ihrem Computer.\r\n\r\n"
       "Es wird empfohlen, alle anderen Anwendungen zu schließen, bevor Sie fortfahren.",
       "Klicken Sie auf Weiter, um fortzufahren, oder auf Abbrechen, um das Setup zu beenden.", ""},
      {"Information",
       "Bitte lesen Sie die folgenden wichtigen Informationen, bevor Sie "
       "fortfahren.",
       "", "", "", ""},
      {"Lizenzvertrag", "Bitte lesen Sie den folgenden Lizenzvertrag sorgfältig durch.", "",
       "Akzeptieren Sie alle Bedingungen des Lizenzvertrags?", "Ich &akzeptiere den Vertrag",
       "Ich akzeptiere den Vertrag &nicht"},
      {"Zielordner wählen", "Wohin soll {product} installiert werden?",
       "{product} wird in den folgenden Ordner installiert. Um einen anderen Ordner zu wählen, "
       "geben Sie seinen Namen ein oder klicken Sie auf die Schaltfläche ...",
       "", "", "", "Benötigter Speicherplatz:", "Verfügbarer Speicherplatz:", "%d MB"},
      {"Bereit zur Installation", "{product} kann jetzt auf Ihrem Computer installiert werden.",
       "Klicken Sie auf Installieren, um zu beginnen, oder auf Zurück, um die Einstellungen zu "
       "prüfen oder zu ändern.",
       "Zielordner:\r\n      <b>%s</b>", "", ""},
      {"Installation", "Bitte warten Sie, während {product} auf Ihrem Computer installiert wird.",
       "Installiere:", "", "", ""},
      {"Setup abgeschlossen", "",
       "<fontsize=12><b>Die Installation von {product} wird abgeschlossen</b></font>",
       "{product} wurde auf Ihrem Computer installiert.",
       "Klicken Sie auf Weiter, um den Assistenten zu schließen.",
       "{product} konnte nicht installiert werden:\r\n\r\n%s", "&Dokumentation öffnen",
       "{product} &starten",
       "Um die Installation von {product} abzuschließen, muss der Computer neu gestartet "
       "werden. Möchten Sie jetzt neu starten?",
       ""},
      {"{title}",
       "Wählen Sie den Zielordner",
       "Ordnername:",
       "Laufwerke:",
       "Der verfügbare Speicherplatz wird geprüft...",
       "Der Ordnername ist ungültig. Bitte wählen Sie einen anderen Ordner.",
       "Der Zielordner existiert nicht. Möchten Sie ihn erstellen?",
       "Einige der zu ersetzenden Dateien sind schreibgeschützt. Trotzdem ersetzen?",
       "{product} kann nicht installiert werden.",
       "Der Zugriff auf die Datei %s wurde verweigert.",
       "Die Datei %s wird von einem anderen Programm verwendet.",
       "Im Zielordner ist nicht genügend Speicherplatz frei. Trotzdem fortfahren?",
       "Es ist nicht genügend Arbeitsspeicher vorhanden.",
       "Es werden Dateien installiert. Wenn Sie jetzt abbrechen, bleibt die Installation "
       "unvollständig.\r\n\r\nMöchten Sie wirklich abbrechen?",
       "Das Setup ist nicht abgeschlossen. Wenn Sie jetzt beenden, wird {product} nicht "
       "installiert.\r\n\r\nSetup beenden?",
       "Das Setup wurde abgebrochen. {product} wurde nicht vollständig installiert.",
       "Die Datei %s kann nicht geöffnet werden.",
       "Die Datei %s kann nicht erstellt werden.",
       "Die Datei %s ist beschädigt oder nicht lesbar.",
       "Die Datei %s kann nicht geschrieben werden.",
       "Der Datenträger ist voll.",
       "Prüfsummenfehler: Die Datei %s kann nicht installiert werden.",
       "Der Zugriff auf die Datei %s wurde verweigert. Sie wird möglicherweise von einem "
       "anderen Programm verwendet.",
       "aktualisiert",
       "entfernt",
       "installiert",
       "Entfernen nicht möglich, Zugriff verweigert",
       "Ersetzen nicht möglich, Zugriff verweigert",
       "Bitte legen Sie Datenträger %d ein und klicken Sie auf OK.",
       "Die vorhandene Datei\r\n%s\r\nist neuer als die zu installierende. Möchten Sie sie "
       "ersetzen?",
       "Die vorhandene Datei\r\n%s\r\nhat eine andere Sprache als die zu installierende. "
       "Möchten Sie sie ersetzen?",
       "Die Setup-Datei enthält ungültige Daten. Sie ist möglicherweise beschädigt: Bitte "
       "besorgen Sie sich eine neue Kopie.",
       "Die Datei %s enthält beschädigte Daten. Trotzdem installieren?"},
      {"< &Zurück", "&Weiter >", "Abbrechen", "&Installieren", "OK", "Abbrechen", "&Neu starten"},
  };
}

// In the order of orvex::UninstallText.
const std::vector<MessageRole> UNINSTALLER_ROLES = {
    {"title", P::none},
    {"confirm", P::none},
    {"done", P::none},
    {"incomplete", P::none},
    {"file_in_use", P::one_string},
    {"remove_shared", P::one_string},
    {"restart", P::none},
    {"damaged", P::none},
    {"left_in_use", P::one_string},
    {"left_not_empty", P::one_string},
    {"left_shared", P::one_string},
    {"left_failed", P::one_string},
    {"removed", P::one_string},
};

}  // namespace

const char* group_name(int group) {
  return group >= 0 && group < TEXT_GROUPS ? GROUP_NAMES[group] : "";
}

int group_by_name(const std::string& name) {
  for (int g = 0; g < TEXT_GROUPS; ++g)
    if (name == GROUP_NAMES[g]) return g;
  return -1;
}

const std::vector<MessageRole>& group_roles(int group) { return all_roles().at(group); }

int message_by_name(int group, const std::string& name) {
  const auto& roles = group_roles(group);
  for (size_t i = 0; i < roles.size(); ++i)
    if (name == roles[i].name) return (int)i;
  return -1;
}

bool has_builtin_texts(const std::string& code) {
  return code == "en" || code == "fr" || code == "de";
}

std::vector<std::vector<std::string>> builtin_texts(const std::string& code) {
  if (code == "fr") return french();
  if (code == "de") return german();
  return english();
}

std::vector<std::string> builtin_uninstaller_texts(const std::string& code) {
  if (code == "fr")
    return {"Désinstallation de {product}",
            "Voulez-vous supprimer {product} et tous ses composants ?",
            "{product} a été supprimé de votre ordinateur.",
            "Certains éléments n'ont pas pu être supprimés. Vous pouvez les supprimer "
            "vous-même.",
            "Le fichier %s est utilisé. Fermez le programme qui l'utilise et réessayez.",
            "Le fichier partagé %s n'est plus utilisé par aucun programme. Le supprimer ?",
            "Redémarrez Windows pour terminer la désinstallation.",
            "Les données de désinstallation de {product} sont endommagées ou incomplètes. Rien n'a "
            "été supprimé.",
            "%s (utilisé : il sera supprimé au redémarrage de Windows)",
            "%s (dossier non vide)",
            "%s (fichier partagé conservé)",
            "%s (suppression impossible)",
            "Supprimé : %s"};
  if (code == "de")
    return {"Deinstallation von {product}",
            "Möchten Sie {product} und alle zugehörigen Komponenten entfernen?",
            "{product} wurde von Ihrem Computer entfernt.",
            "Einige Elemente konnten nicht entfernt werden. Sie können sie selbst entfernen.",
            "Die Datei %s wird verwendet. Schließen Sie das Programm, das sie verwendet, und "
            "versuchen Sie es erneut.",
            "Die gemeinsam genutzte Datei %s wird von keinem Programm mehr verwendet. "
            "Entfernen?",
            "Starten Sie Windows neu, um die Deinstallation abzuschließen.",
            "Die Deinstallationsdaten von {product} sind beschädigt oder unvollständig. Es wurde "
            "nichts entfernt.",
            "%s (wird verwendet: wird beim Neustart von Windows entfernt)",
            "%s (Ordner nicht leer)",
            "%s (gemeinsam genutzte Datei behalten)",
            "%s (konnte nicht entfernt werden)",
            "Entfernt: %s"};
  return {"{product} Uninstall",
          "Do you want to remove {product} and all of its components?",
          "{product} has been removed from your computer.",
          "Some elements could not be removed. You can remove them yourself.",
          "The file %s is in use. Close the program that uses it and try again.",
          "The shared file %s is no longer used by any program. Remove it?",
          "Restart Windows to complete the removal.",
          "The uninstall data of {product} is damaged or incomplete. Nothing was removed.",
          "%s (in use: removed when Windows restarts)",
          "%s (folder not empty)",
          "%s (shared file kept)",
          "%s (could not be removed)",
          "Removed: %s"};
}

std::string builtin_needs_64bit_text(const std::string& code) {
  if (code == "fr")
    return "{product} est une application 64 bits. Elle ne peut être installée que sur une "
           "version 64 bits de Windows.";
  if (code == "de")
    return "{product} ist eine 64-Bit-Anwendung. Sie kann nur unter einer 64-Bit-Version von "
           "Windows installiert werden.";
  return "{product} is a 64-bit application. It can be installed on 64-bit Windows only.";
}

const std::vector<MessageRole>& uninstaller_roles() { return UNINSTALLER_ROLES; }

int uninstaller_message_by_name(const std::string& name) {
  for (size_t i = 0; i < UNINSTALLER_ROLES.size(); ++i)
    if (name == UNINSTALLER_ROLES[i].name) return (int)i;
  return -1;
}

// Counts wsprintf conversions; "%%" is a literal percent sign.
std::string placeholder_problem(const std::string& text, Placeholder placeholder) {
  if (placeholder == Placeholder::none) return {};
  if (placeholder == Placeholder::reason && text.find("%s") == std::string::npos) return {};
  int conversions = 0;
  char type = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && std::strchr("-#0123456789.lhI", text[j])) ++j;
    ++conversions;
    type = j < text.size() ? text[j] : 0;
    i = j;
  }
  bool number = type == 'd' || type == 'i' || type == 'u';
  const char* wanted = placeholder == Placeholder::one_number ? "one %d" : "one %s";
  if (conversions > 1 ||
      (conversions == 1 && (placeholder == Placeholder::one_number ? !number : type != 's')))
    return std::string("this text may hold at most ") + wanted + " (write %% for a percent sign)";
  return {};
}

bool substitute_names(const std::string& text, const std::string& product, const std::string& title,
                      std::string* out, std::string* error) {
  std::string r;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      r += c;
      ++i;
      continue;
    }
    if (c != '{') {
      r += c;
      continue;
    }
    size_t end = text.find('}', i);
    if (end == std::string::npos) {
      r += c;
      continue;
    }
    std::string name = text.substr(i + 1, end - i - 1);
    if (name == "product") {
      r += product;
    } else if (name == "title") {
      r += title;
    } else {
      if (error) *error = "unknown name {" + name + "} (use {product}, {title}, or {{ for a brace)";
      return false;
    }
    i = end;
  }
  *out = std::move(r);
  return true;
}

}  // namespace orvex::build
