#include "texts/wording.h"

namespace orvex::build {

Wording polish_wording() {
  return {
      {
          {"Witamy", "",
           "<fontsize=12><b>Witamy w kreatorze instalacji programu {product}</b></font>",
           "Ten kreator zainstaluje program {product} na tym komputerze.\r\n\r\n"
           "Przed kontynuowaniem zaleca się zamknięcie wszystkich innych aplikacji.",
           "Kliknij przycisk Dalej, aby kontynuować, lub Anuluj, aby zakończyć instalację.", ""},
          {"Informacje", "Przed kontynuowaniem przeczytaj poniższe ważne informacje.", "", "", "",
           ""},
          {"Umowa licencyjna", "Przeczytaj uważnie poniższą umowę licencyjną.", "",
           "Czy akceptujesz wszystkie warunki umowy licencyjnej?", "&Akceptuję warunki umowy",
           "&Nie akceptuję warunków umowy"},
          {"Folder docelowy", "Gdzie ma zostać zainstalowany program {product}?",
           "Program {product} zostanie zainstalowany w poniższym folderze. Aby zainstalować go w "
           "innym folderze, wpisz jego nazwę lub kliknij przycisk ...",
           "", "", "", "Wymagane miejsce:", "Dostępne miejsce:", "%d MB"},
          {"Gotowy do instalacji",
           "Instalator jest gotowy do zainstalowania programu {product} na tym komputerze.",
           "Kliknij przycisk Instaluj, aby rozpocząć instalację, lub Wstecz, aby przejrzeć lub "
           "zmienić ustawienia.",
           "Folder docelowy:\r\n      <b>%s</b>", "", ""},
          {"Instalowanie",
           "Poczekaj, aż instalator zainstaluje program {product} na tym "
           "komputerze.",
           "Instalowanie:", "", "", ""},
          {"Instalacja zakończona", "",
           "<fontsize=12><b>Kończenie pracy kreatora instalacji programu {product}</b></font>",
           "Program {product} został zainstalowany na tym komputerze.",
           "Kliknij przycisk Dalej, aby zamknąć kreatora.",
           "Nie można zainstalować programu {product}:\r\n\r\n%s", "Otwórz &dokumentację",
           "&Uruchom program {product}",
           "Aby zakończyć instalację programu {product}, należy ponownie uruchomić komputer. Czy "
           "uruchomić go ponownie teraz?",
           ""},
          {"{title}",
           "Wybierz folder docelowy",
           "Nazwa folderu:",
           "Dyski:",
           "Sprawdzanie dostępnego miejsca na dysku...",
           "Nazwa folderu jest nieprawidłowa. Wybierz inny folder.",
           "Folder docelowy nie istnieje. Czy chcesz go utworzyć?",
           "Niektóre z zastępowanych plików są chronione przed zapisem. Czy mimo to je zastąpić?",
           "Nie można zainstalować programu {product}.",
           "Odmowa dostępu do pliku %s.",
           "Plik %s jest używany przez inny program.",
           "W folderze docelowym jest za mało wolnego miejsca. Czy mimo to kontynuować?",
           "Za mało pamięci, aby kontynuować.",
           "Trwa instalowanie plików. Jeśli przerwiesz teraz, instalacja pozostanie "
           "niekompletna.\r\n\r\nCzy na pewno chcesz przerwać?",
           "Instalacja nie została zakończona. Jeśli wyjdziesz teraz, program {product} nie "
           "zostanie zainstalowany.\r\n\r\nCzy zakończyć instalację?",
           "Instalacja została przerwana. Program {product} nie został w pełni zainstalowany.",
           "Nie można otworzyć pliku %s.",
           "Nie można utworzyć pliku %s.",
           "Plik %s jest uszkodzony lub nie można go odczytać.",
           "Nie można zapisać pliku %s.",
           "Dysk jest pełny.",
           "Błąd sumy kontrolnej: nie można zainstalować pliku %s.",
           "Odmowa dostępu do pliku %s. Plik może być używany przez inny program.",
           "zaktualizowano",
           "usunięto",
           "zainstalowano",
           "nie można usunąć, odmowa dostępu",
           "nie można zastąpić, odmowa dostępu",
           "Włóż dysk %d i kliknij przycisk OK.",
           "Istniejący plik\r\n%s\r\njest nowszy niż plik, który ma zostać zainstalowany. Czy "
           "chcesz go zastąpić?",
           "Istniejący plik\r\n%s\r\njest w innym języku niż plik, który ma zostać "
           "zainstalowany. Czy chcesz go zastąpić?",
           "Plik instalacyjny zawiera nieprawidłowe dane. Może być uszkodzony: pobierz jego nową "
           "kopię.",
           "Plik %s zawiera uszkodzone dane. Czy mimo to go zainstalować?",
           "Język instalacji",
           "Wybierz język, który będzie używany podczas instalacji:"},
          {"< &Wstecz", "&Dalej >", "Anuluj", "&Instaluj", "OK", "Anuluj", "&Uruchom ponownie"},
      },
      {"Dezinstalacja programu {product}",
       "Czy chcesz usunąć program {product} i wszystkie jego składniki?",
       "Program {product} został usunięty z tego komputera.",
       "Niektórych elementów nie można było usunąć. Możesz usunąć je samodzielnie.",
       "Plik %s jest używany. Zamknij program, który go używa, i spróbuj ponownie.",
       "Udostępniony plik %s nie jest już używany przez żaden program. Czy go usunąć?",
       "Uruchom ponownie system Windows, aby zakończyć dezinstalację.",
       "Dane dezinstalacji programu {product} są uszkodzone lub niekompletne. Nic nie zostało "
       "usunięte.",
       "%s (w użyciu: zostanie usunięty po ponownym uruchomieniu systemu Windows)",
       "%s (folder nie jest pusty)", "%s (zachowano udostępniony plik)", "%s (nie można usunąć)",
       "Usunięto: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} jest aplikacją 64-bitową. Można ją zainstalować tylko w 64-bitowym systemie "
      "Windows.",
  };
}

}  // namespace orvex::build
