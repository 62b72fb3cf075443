#include "texts/wording.h"

namespace orvex::build {

Wording swedish_wording() {
  return {
      {
          {"Välkommen", "",
           "<fontsize=12><b>Välkommen till installationsguiden för {product}</b></font>",
           "Guiden installerar {product} på datorn.\r\n\r\n"
           "Du bör stänga alla andra program innan du fortsätter.",
           "Klicka på Nästa för att fortsätta eller på Avbryt för att avsluta installationen.", ""},
          {"Information", "Läs följande viktiga information innan du fortsätter.", "", "", "", ""},
          {"Licensavtal", "Läs följande licensavtal noggrant.", "",
           "Godkänner du alla villkor i licensavtalet?", "Jag &godkänner avtalet",
           "Jag godkänner &inte avtalet"},
          {"Välj målmapp", "Var ska {product} installeras?",
           "{product} installeras i följande mapp. Om du vill installera i en annan mapp skriver "
           "du dess namn eller klickar på knappen ...",
           "", "", "", "Utrymme som krävs:", "Tillgängligt utrymme:", "%d MB"},
          {"Klart att installera",
           "Installationsprogrammet är klart att installera {product} på datorn.",
           "Klicka på Installera för att börja installera, eller på Tillbaka om du vill granska "
           "eller ändra inställningarna.",
           "Målmapp:\r\n      <b>%s</b>", "", ""},
          {"Installerar", "Vänta medan {product} installeras på datorn.", "Installerar:", "", "",
           ""},
          {"Installationen är klar", "",
           "<fontsize=12><b>Installationsguiden för {product} slutförs</b></font>",
           "{product} har installerats på datorn.", "Klicka på Nästa för att stänga guiden.",
           "{product} kunde inte installeras:\r\n\r\n%s", "Öppna &dokumentationen",
           "&Starta {product}",
           "Datorn måste startas om för att installationen av {product} ska slutföras. Vill du "
           "starta om nu?",
           ""},
          {"{title}",
           "Välj målmapp",
           "Mappnamn:",
           "Enheter:",
           "Kontrollerar tillgängligt diskutrymme...",
           "Mappnamnet är ogiltigt. Välj en annan mapp.",
           "Målmappen finns inte. Vill du skapa den?",
           "Några av filerna som ska ersättas är skrivskyddade. Vill du ersätta dem ändå?",
           "{product} kan inte installeras.",
           "Åtkomst till filen %s nekades.",
           "Filen %s används av ett annat program.",
           "Det finns inte tillräckligt med ledigt diskutrymme i målmappen. Vill du fortsätta "
           "ändå?",
           "Det finns inte tillräckligt med minne för att fortsätta.",
           "Filer installeras. Om du avbryter nu blir installationen ofullständig.\r\n\r\nVill "
           "du verkligen avbryta?",
           "Installationen är inte klar. Om du avslutar nu installeras inte {product}.\r\n\r\n"
           "Vill du avsluta installationen?",
           "Installationen avbröts. {product} har inte installerats fullständigt.",
           "Filen %s kan inte öppnas.",
           "Filen %s kan inte skapas.",
           "Filen %s är skadad eller kan inte läsas.",
           "Det går inte att skriva till filen %s.",
           "Disken är full.",
           "Kontrollsummefel: filen %s kan inte installeras.",
           "Åtkomst till filen %s nekades. Den kanske används av ett annat program.",
           "uppdaterad",
           "borttagen",
           "installerad",
           "kan inte tas bort, åtkomst nekad",
           "kan inte ersättas, åtkomst nekad",
           "Sätt i disk %d och klicka på OK.",
           "Den befintliga filen\r\n%s\r\när nyare än den som ska installeras. Vill du ersätta "
           "den?",
           "Den befintliga filen\r\n%s\r\när på ett annat språk än den som ska installeras. "
           "Vill du ersätta den?",
           "Installationsfilen innehåller ogiltiga data. Den kan vara skadad: skaffa en ny "
           "kopia.",
           "Filen %s innehåller skadade data. Vill du installera den ändå?",
           "Språk för installationen",
           "Välj det språk som ska användas under installationen:"},
          {"< &Tillbaka", "&Nästa >", "Avbryt", "&Installera", "OK", "Avbryt", "Starta &om"},
      },
      {"Avinstallation av {product}", "Vill du ta bort {product} och alla dess komponenter?",
       "{product} har tagits bort från datorn.",
       "Vissa delar kunde inte tas bort. Du kan ta bort dem själv.",
       "Filen %s används. Stäng programmet som använder den och försök igen.",
       "Den delade filen %s används inte längre av något program. Vill du ta bort den?",
       "Starta om Windows för att slutföra avinstallationen.",
       "Avinstallationsdata för {product} är skadade eller ofullständiga. Ingenting har tagits "
       "bort.",
       "%s (används: tas bort när Windows startas om)", "%s (mappen är inte tom)",
       "%s (den delade filen behölls)", "%s (kunde inte tas bort)", "Borttagen: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} är ett 64-bitarsprogram. Det kan bara installeras på 64-bitarsversioner av "
      "Windows.",
  };
}

}  // namespace orvex::build
