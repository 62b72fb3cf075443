#include "texts/wording.h"

namespace orvex::build {

Wording italian_wording() {
  return {
      {
          {"Benvenuto", "",
           "<fontsize=12><b>Benvenuti nell'installazione guidata di {product}</b></font>",
           "Questa procedura guidata installerà {product} nel computer.\r\n\r\n"
           "Si consiglia di chiudere tutte le altre applicazioni prima di continuare.",
           "Fare clic su Avanti per continuare o su Annulla per uscire dall'installazione.", ""},
          {"Informazioni", "Leggere le seguenti informazioni importanti prima di continuare.", "",
           "", "", ""},
          {"Contratto di licenza", "Leggere attentamente il seguente contratto di licenza.", "",
           "Si accettano tutti i termini del contratto di licenza?", "&Accetto il contratto",
           "&Non accetto il contratto"},
          {"Cartella di destinazione", "Dove si desidera installare {product}?",
           "{product} verrà installato nella cartella seguente. Per installarlo in un'altra "
           "cartella, digitarne il nome o fare clic sul pulsante ...",
           "", "", "", "Spazio richiesto:", "Spazio disponibile:", "%d MB"},
          {"Pronto per l'installazione", "L'installazione di {product} nel computer può iniziare.",
           "Fare clic su Installa per avviare l'installazione o su Indietro per rivedere o "
           "modificare le impostazioni.",
           "Cartella di destinazione:\r\n      <b>%s</b>", "", ""},
          {"Installazione in corso", "Attendere mentre {product} viene installato nel computer.",
           "Installazione di:", "", "", ""},
          {"Installazione completata", "",
           "<fontsize=12><b>Completamento dell'installazione di {product}</b></font>",
           "{product} è stato installato nel computer.",
           "Fare clic su Avanti per chiudere la procedura guidata.",
           "Impossibile installare {product}:\r\n\r\n%s", "Apri la &documentazione",
           "A&vvia {product}",
           "Per completare l'installazione di {product} è necessario riavviare il computer. "
           "Riavviare ora?",
           ""},
          {"{title}",
           "Selezionare la cartella di destinazione",
           "Nome della cartella:",
           "Unità:",
           "Verifica dello spazio disponibile su disco...",
           "Il nome della cartella non è valido. Scegliere un'altra cartella.",
           "La cartella di destinazione non esiste. Crearla?",
           "Alcuni dei file da sostituire sono protetti da scrittura. Sostituirli comunque?",
           "Impossibile installare {product}.",
           "Accesso al file %s negato.",
           "Il file %s è in uso da parte di un altro programma.",
           "Lo spazio libero su disco nella cartella di destinazione è insufficiente. Continuare "
           "comunque?",
           "Memoria insufficiente per continuare.",
           "Installazione dei file in corso. Se si interrompe ora, l'installazione resterà "
           "incompleta.\r\n\r\nInterrompere davvero?",
           "L'installazione non è terminata. Se si esce ora, {product} non verrà "
           "installato.\r\n\r\nUscire dall'installazione?",
           "L'installazione è stata interrotta. {product} non è stato installato completamente.",
           "Impossibile aprire il file %s.",
           "Impossibile creare il file %s.",
           "Il file %s è danneggiato o illeggibile.",
           "Impossibile scrivere il file %s.",
           "Il disco è pieno.",
           "Errore di checksum: impossibile installare il file %s.",
           "Accesso al file %s negato. Potrebbe essere in uso da parte di un altro programma.",
           "aggiornato",
           "rimosso",
           "installato",
           "impossibile rimuovere, accesso negato",
           "impossibile sostituire, accesso negato",
           "Inserire il disco %d e fare clic su OK.",
           "Il file esistente\r\n%s\r\nè più recente di quello da installare. Sostituirlo?",
           "Il file esistente\r\n%s\r\nè in una lingua diversa da quello da installare. "
           "Sostituirlo?",
           "Il file di installazione contiene dati non validi. Potrebbe essere danneggiato: "
           "procurarsene una nuova copia.",
           "Il file %s contiene dati danneggiati. Installarlo comunque?",
           "Lingua dell'installazione",
           "Selezionare la lingua da usare durante l'installazione:"},
          {"< &Indietro", "&Avanti >", "Annulla", "&Installa", "OK", "Annulla", "&Riavvia"},
      },
      {"Disinstallazione di {product}", "Rimuovere {product} e tutti i relativi componenti?",
       "{product} è stato rimosso dal computer.",
       "Alcuni elementi non sono stati rimossi. È possibile rimuoverli manualmente.",
       "Il file %s è in uso. Chiudere il programma che lo utilizza e riprovare.",
       "Il file condiviso %s non è più utilizzato da alcun programma. Rimuoverlo?",
       "Riavviare Windows per completare la disinstallazione.",
       "I dati di disinstallazione di {product} sono danneggiati o incompleti. Non è stato "
       "rimosso nulla.",
       "%s (in uso: verrà rimosso al riavvio di Windows)", "%s (cartella non vuota)",
       "%s (file condiviso mantenuto)", "%s (impossibile rimuovere)", "Rimosso: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} è un'applicazione a 64 bit. Può essere installata solo su Windows a 64 bit.",
  };
}

}  // namespace orvex::build
