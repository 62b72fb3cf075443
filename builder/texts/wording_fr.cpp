#include "texts/wording.h"

namespace orvex::build {

Wording french_wording() {
  return {
      {
          {"Bienvenue", "",
           "<fontsize=12><b>Bienvenue dans l'assistant d'installation de {product}</b></font>",
           "Cet assistant va installer {product} sur votre ordinateur.\r\n\r\n"
           "Il est recommandé de fermer toutes les autres applications avant de continuer.",
           "Cliquez sur Suivant pour continuer ou sur Annuler pour quitter l'installation.", ""},
          {"Informations",
           "Veuillez lire les informations importantes suivantes avant de continuer.", "", "", "",
           ""},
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
          {"Installation terminée", "",
           "<fontsize=12><b>Fin de l'installation de {product}</b></font>",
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
           "Le fichier %s contient des données endommagées. L'installer quand même ?",
           "Langue de l'installation",
           "Choisissez la langue à utiliser pendant l'installation :"},
          {"< &Précédent", "&Suivant >", "Annuler", "&Installer", "OK", "Annuler", "&Redémarrer"},
      },
      {"Désinstallation de {product}", "Voulez-vous supprimer {product} et tous ses composants ?",
       "{product} a été supprimé de votre ordinateur.",
       "Certains éléments n'ont pas pu être supprimés. Vous pouvez les supprimer "
       "vous-même.",
       "Le fichier %s est utilisé. Fermez le programme qui l'utilise et réessayez.",
       "Le fichier partagé %s n'est plus utilisé par aucun programme. Le supprimer ?",
       "Redémarrez Windows pour terminer la désinstallation.",
       "Les données de désinstallation de {product} sont endommagées ou incomplètes. Rien n'a "
       "été supprimé.",
       "%s (utilisé : il sera supprimé au redémarrage de Windows)", "%s (dossier non vide)",
       "%s (fichier partagé conservé)", "%s (suppression impossible)", "Supprimé : %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} est une application 64 bits. Elle ne peut être installée que sur une version 64 "
      "bits de Windows.",
  };
}

}  // namespace orvex::build
