#include "texts/wording.h"

namespace orvex::build {

Wording dutch_wording() {
  return {
      {
          {"Welkom", "", "<fontsize=12><b>Welkom bij de installatiewizard van {product}</b></font>",
           "Deze wizard installeert {product} op uw computer.\r\n\r\n"
           "U wordt aangeraden alle andere toepassingen te sluiten voordat u verdergaat.",
           "Klik op Volgende om verder te gaan of op Annuleren om Setup af te sluiten.", ""},
          {"Informatie", "Lees de volgende belangrijke informatie voordat u verdergaat.", "", "",
           "", ""},
          {"Licentieovereenkomst", "Lees de volgende licentieovereenkomst aandachtig door.", "",
           "Gaat u akkoord met alle voorwaarden van de licentieovereenkomst?",
           "Ik &ga akkoord met de overeenkomst", "Ik ga &niet akkoord met de overeenkomst"},
          {"Doelmap kiezen", "Waar moet {product} worden geïnstalleerd?",
           "Setup installeert {product} in de volgende map. Als u in een andere map wilt "
           "installeren, typt u de naam of klikt u op de knop ...",
           "", "", "", "Benodigde ruimte:", "Beschikbare ruimte:", "%d MB"},
          {"Klaar om te installeren", "Setup is klaar om {product} op uw computer te installeren.",
           "Klik op Installeren om de installatie te starten of op Vorige om de instellingen te "
           "controleren of te wijzigen.",
           "Doelmap:\r\n      <b>%s</b>", "", ""},
          {"Bezig met installeren",
           "Even geduld terwijl Setup {product} op uw computer installeert.", "Installeren:", "",
           "", ""},
          {"Setup voltooid", "",
           "<fontsize=12><b>De installatiewizard van {product} wordt "
           "voltooid</b></font>",
           "{product} is op uw computer geïnstalleerd.",
           "Klik op Volgende om deze wizard te sluiten.",
           "{product} kon niet worden geïnstalleerd:\r\n\r\n%s", "&Documentatie openen",
           "{product} &starten",
           "Setup moet de computer opnieuw opstarten om de installatie van {product} te "
           "voltooien. Wilt u nu opnieuw opstarten?",
           ""},
          {"{title}",
           "Kies de doelmap",
           "Mapnaam:",
           "Stations:",
           "De beschikbare schijfruimte wordt gecontroleerd...",
           "De mapnaam is ongeldig. Kies een andere map.",
           "De doelmap bestaat niet. Wilt u deze maken?",
           "Sommige bestanden die worden vervangen, zijn tegen schrijven beveiligd. Toch "
           "vervangen?",
           "{product} kan niet worden geïnstalleerd.",
           "De toegang tot het bestand %s is geweigerd.",
           "Het bestand %s wordt door een ander programma gebruikt.",
           "Er is niet genoeg vrije schijfruimte in de doelmap. Toch doorgaan?",
           "Er is niet genoeg geheugen om door te gaan.",
           "Er worden bestanden geïnstalleerd. Als u nu stopt, blijft de installatie "
           "onvolledig.\r\n\r\nWilt u echt stoppen?",
           "Setup is niet voltooid. Als u nu afsluit, wordt {product} niet "
           "geïnstalleerd.\r\n\r\nSetup afsluiten?",
           "Setup is gestopt. {product} is niet volledig geïnstalleerd.",
           "Het bestand %s kan niet worden geopend.",
           "Het bestand %s kan niet worden gemaakt.",
           "Het bestand %s is beschadigd of onleesbaar.",
           "Het bestand %s kan niet worden geschreven.",
           "De schijf is vol.",
           "Controlesomfout: het bestand %s kan niet worden geïnstalleerd.",
           "De toegang tot het bestand %s is geweigerd. Het wordt mogelijk door een ander "
           "programma gebruikt.",
           "bijgewerkt",
           "verwijderd",
           "geïnstalleerd",
           "kan niet verwijderen, toegang geweigerd",
           "kan niet vervangen, toegang geweigerd",
           "Plaats schijf %d en klik op OK.",
           "Het bestaande bestand\r\n%s\r\nis nieuwer dan het bestand dat Setup wil "
           "installeren. Wilt u het vervangen?",
           "Het bestaande bestand\r\n%s\r\nis in een andere taal dan het bestand dat Setup wil "
           "installeren. Wilt u het vervangen?",
           "Het installatiebestand bevat ongeldige gegevens. Het is mogelijk beschadigd: zorg "
           "voor een nieuwe kopie.",
           "Het bestand %s bevat beschadigde gegevens. Toch installeren?",
           "Taal van Setup kiezen",
           "Kies de taal die tijdens de installatie wordt gebruikt:"},
          {"< Vo&rige", "&Volgende >", "Annuleren", "&Installeren", "OK", "Annuleren",
           "&Opnieuw opstarten"},
      },
      {"{product} verwijderen", "Wilt u {product} en alle onderdelen ervan verwijderen?",
       "{product} is van uw computer verwijderd.",
       "Sommige onderdelen konden niet worden verwijderd. U kunt ze zelf verwijderen.",
       "Het bestand %s is in gebruik. Sluit het programma dat het gebruikt en probeer het "
       "opnieuw.",
       "Het gedeelde bestand %s wordt door geen enkel programma meer gebruikt. Verwijderen?",
       "Start Windows opnieuw op om het verwijderen te voltooien.",
       "De verwijdergegevens van {product} zijn beschadigd of onvolledig. Er is niets "
       "verwijderd.",
       "%s (in gebruik: wordt verwijderd wanneer Windows opnieuw opstart)", "%s (map niet leeg)",
       "%s (gedeeld bestand behouden)", "%s (kon niet worden verwijderd)", "Verwijderd: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} is een 64-bits toepassing. Deze kan alleen op 64-bits Windows worden "
      "geïnstalleerd.",
  };
}

}  // namespace orvex::build
