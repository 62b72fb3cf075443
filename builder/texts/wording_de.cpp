/*
 * Supplies the German texts of the wizard, the uninstaller and the 64-bit notice in a single
 * Wording. The order of the entries is the only link to their roles: the nine inner lists follow
 * the group numbers 0 to 8, and the uninstaller list follows UNINSTALLER_ROLES in
 * texts/messages.cpp. Each call builds all strings anew and the caller owns the result. Names in
 * braces are replaced by substitute_names, while the printf-style conversions stay in the text
 * until a file, folder or number is known.
 */
#include "texts/wording.h"

namespace orvex::build {

// Save this file as UTF-8 and compile it with UTF-8 narrow strings, as "ü" and "ß" are written
// directly in plain literals. By the Windows convention an & marks the next letter as the access
// key, so it can stand inside a label: "Ich akzeptiere den Vertrag &nicht" uses N, which keeps it
// apart from the A of "Ich &akzeptiere den Vertrag". The sentences that mention Weiter, Abbrechen,
// Installieren and Zurück quote the labels of the last group without the & and the arrows, and
// have to change together with them.
Wording german_wording() {
  // The three outer entries fill wizard, uninstaller and needs_64bit in the order the struct
  // declares them. Empty strings hold a place and cannot be dropped: in group 3 the three of them
  // occupy indexes 3 to 5, so that "Benötigter Speicherplatz:" lands on 6 (required_label) and "%d
  // MB" on 8 (space_format). "Abbrechen" likewise appears twice in the last group because cancel
  // (2) and cancel_installation (5) are separate roles. Messages whose role is Placeholder::reason
  // may go without %s, as "Der Datenträger ist voll." does, but a one_string or one_number message
  // without its conversion would lose the file name or number.
  return {
      {
          {"Willkommen", "",
           "<fontsize=12><b>Willkommen beim Installationsassistenten von {product}</b></font>",
           "Dieser Assistent installiert {product} auf Ihrem Computer.\r\n\r\n"
           "Es wird empfohlen, alle anderen Anwendungen zu schließen, bevor Sie fortfahren.",
           "Klicken Sie auf Weiter, um fortzufahren, oder auf Abbrechen, um das Setup zu beenden.",
           ""},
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
          {"Installation",
           "Bitte warten Sie, während {product} auf Ihrem Computer installiert wird.",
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
           "Die Datei %s enthält beschädigte Daten. Trotzdem installieren?",
           "Setup-Sprache auswählen",
           "Wählen Sie die Sprache, die während der Installation verwendet werden soll:"},
          {"< &Zurück", "&Weiter >", "Abbrechen", "&Installieren", "OK", "Abbrechen",
           "&Neu starten"},
      },
      {"Deinstallation von {product}",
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
       "%s (wird verwendet: wird beim Neustart von Windows entfernt)", "%s (Ordner nicht leer)",
       "%s (gemeinsam genutzte Datei behalten)", "%s (konnte nicht entfernt werden)",
       "Entfernt: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} ist eine 64-Bit-Anwendung. Sie kann nur unter einer 64-Bit-Version von Windows "
      "installiert werden.",
  };
}

}  // namespace orvex::build
