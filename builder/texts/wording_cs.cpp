/*
 * Builds the whole Czech wording as one value: nine wizard groups, thirteen uninstaller texts and
 * the message for 32-bit Windows. Nothing is looked up or computed here; a text is known only by
 * its position, which has to agree with the role tables in texts/messages.cpp. The functions there
 * hand out one of the three parts by language code. The texts still contain {product} and {title}
 * at that point, which substitute_names replaces, and %s or %d, which wsprintf fills in later.
 */
#include "texts/wording.h"

namespace orvex::build {

// The literals have no u8 prefix, so letters such as "í" and "ž" end up as UTF-8 only if the file
// is saved in UTF-8 and the compiler keeps that encoding for narrow strings. Sentences refer to
// buttons by their labels: "Další" and "Storno" in the welcome text are indexes 1 and 2 of the
// last group, "Instalovat" and "Zpět" in group 4 are indexes 3 and 0. A renamed button needs these
// sentences changed too. The noun before the name carries the case ending ("aplikaci {product}"),
// so the product name itself can stay uninflected.
Wording czech_wording() {
  // Neighbouring literals without a comma join into one text, so a forgotten comma still compiles
  // and moves the rest of the group up by one. In the general group, losing the comma after "nelze
  // nahradit, přístup odepřen" (index 27) would put the newer-file question with its %s at index
  // 28, where insert_disk is formatted with a number. Counting the entries against group_roles, 35
  // for this group, shows such a slip.
  return {
      {
          {"Vítejte", "",
           "<fontsize=12><b>Vítá vás průvodce instalací aplikace {product}</b></font>",
           "Tento průvodce nainstaluje aplikaci {product} do vašeho počítače.\r\n\r\n"
           "Před pokračováním doporučujeme zavřít všechny ostatní aplikace.",
           "Pokračujte kliknutím na Další, nebo instalaci ukončete kliknutím na Storno.", ""},
          {"Informace", "Před pokračováním si přečtěte následující důležité informace.", "", "", "",
           ""},
          {"Licenční smlouva", "Pozorně si přečtěte následující licenční smlouvu.", "",
           "Souhlasíte se všemi podmínkami licenční smlouvy?", "&Souhlasím s licenční smlouvou",
           "&Nesouhlasím s licenční smlouvou"},
          {"Cílová složka", "Kam má být aplikace {product} nainstalována?",
           "Aplikace {product} bude nainstalována do následující složky. Chcete-li ji "
           "nainstalovat do jiné složky, zadejte její název nebo klikněte na tlačítko ...",
           "", "", "", "Požadované místo:", "Dostupné místo:", "%d MB"},
          {"Připraveno k instalaci",
           "Průvodce je připraven nainstalovat aplikaci {product} do vašeho počítače.",
           "Klikněte na Instalovat pro zahájení instalace, nebo na Zpět, chcete-li zkontrolovat "
           "či změnit nastavení.",
           "Cílová složka:\r\n      <b>%s</b>", "", ""},
          {"Instalace",
           "Počkejte prosím, než průvodce nainstaluje aplikaci {product} do vašeho "
           "počítače.",
           "Instaluje se:", "", "", ""},
          {"Instalace dokončena", "",
           "<fontsize=12><b>Dokončení průvodce instalací aplikace {product}</b></font>",
           "Aplikace {product} byla nainstalována do vašeho počítače.",
           "Klikněte na Další pro zavření tohoto průvodce.",
           "Aplikaci {product} nelze nainstalovat:\r\n\r\n%s", "Otevřít &dokumentaci",
           "&Spustit aplikaci {product}",
           "K dokončení instalace aplikace {product} je nutné restartovat počítač. Chcete jej "
           "restartovat nyní?",
           ""},
          {"{title}",
           "Vyberte cílovou složku",
           "Název složky:",
           "Jednotky:",
           "Zjišťuje se volné místo na disku...",
           "Název složky není platný. Vyberte jinou složku.",
           "Cílová složka neexistuje. Chcete ji vytvořit?",
           "Některé z nahrazovaných souborů jsou chráněny proti zápisu. Přesto je nahradit?",
           "Aplikaci {product} nelze nainstalovat.",
           "Přístup k souboru %s byl odepřen.",
           "Soubor %s používá jiný program.",
           "V cílové složce není dostatek volného místa na disku. Přesto pokračovat?",
           "Pro pokračování není dostatek paměti.",
           "Probíhá instalace souborů. Pokud ji nyní zastavíte, zůstane instalace "
           "neúplná.\r\n\r\nOpravdu ji chcete zastavit?",
           "Instalace není dokončena. Pokud ji nyní ukončíte, aplikace {product} nebude "
           "nainstalována.\r\n\r\nUkončit instalaci?",
           "Instalace byla zastavena. Aplikace {product} nebyla nainstalována úplně.",
           "Soubor %s nelze otevřít.",
           "Soubor %s nelze vytvořit.",
           "Soubor %s je poškozený nebo jej nelze přečíst.",
           "Do souboru %s nelze zapisovat.",
           "Disk je plný.",
           "Chyba kontrolního součtu: soubor %s nelze nainstalovat.",
           "Přístup k souboru %s byl odepřen. Možná jej používá jiný program.",
           "aktualizováno",
           "odebráno",
           "nainstalováno",
           "nelze odebrat, přístup odepřen",
           "nelze nahradit, přístup odepřen",
           "Vložte disk %d a klikněte na OK.",
           "Existující soubor\r\n%s\r\nje novější než soubor, který se má nainstalovat. Chcete "
           "jej nahradit?",
           "Existující soubor\r\n%s\r\nje v jiném jazyce než soubor, který se má nainstalovat. "
           "Chcete jej nahradit?",
           "Instalační soubor obsahuje neplatná data. Může být poškozený: opatřete si novou "
           "kopii.",
           "Soubor %s obsahuje poškozená data. Přesto jej nainstalovat?",
           "Jazyk instalace",
           "Vyberte jazyk, který bude použit během instalace:"},
          {"< &Zpět", "&Další >", "Storno", "&Instalovat", "OK", "Storno", "&Restartovat"},
      },
      {"Odinstalace aplikace {product}",
       "Chcete odebrat aplikaci {product} a všechny její součásti?",
       "Aplikace {product} byla odebrána z vašeho počítače.",
       "Některé položky nebylo možné odebrat. Můžete je odebrat ručně.",
       "Soubor %s se používá. Zavřete program, který jej používá, a zkuste to znovu.",
       "Sdílený soubor %s již nepoužívá žádný program. Odebrat jej?",
       "Odinstalaci dokončíte restartováním systému Windows.",
       "Data pro odinstalaci aplikace {product} jsou poškozená nebo neúplná. Nic nebylo "
       "odebráno.",
       "%s (používá se: bude odebrán po restartování systému Windows)", "%s (složka není prázdná)",
       "%s (sdílený soubor ponechán)", "%s (nelze odebrat)", "Odebráno: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} je 64bitová aplikace. Lze ji nainstalovat pouze do 64bitové verze systému "
      "Windows.",
  };
}

}  // namespace orvex::build
