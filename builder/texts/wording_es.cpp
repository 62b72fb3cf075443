/*
 * Returns the Spanish wording: the wizard's nine groups, the uninstaller's thirteen texts and the
 * notice for 32-bit Windows. The strings are plain data whose index ties them to a role in
 * texts/messages.cpp, so entries can be reworded freely but not reordered. Product name and title
 * are still written as {product} and {title}, to be replaced by substitute_names, and a file,
 * folder, reason or number is filled in through the %s or %d.
 */
#include "texts/wording.h"

namespace orvex::build {

// The file has to be saved as UTF-8 and compiled with UTF-8 narrow strings, since "¿", "á" and "ñ"
// stand directly in plain literals. The button at index 4 of the last group is "Aceptar", not
// "OK", and the disk prompt therefore says "haga clic en Aceptar". The page texts quote Siguiente,
// Cancelar, Instalar and Atrás in the same way, so a new label has to be carried into those
// sentences.
Wording spanish_wording() {
  // With a single conversion per message, the %s may stand wherever the Spanish sentence needs it:
  // "Otro programa está usando el archivo %s." has it at the end, although the English text has it
  // in the middle. A second %s, or a percent sign not doubled, in a formatted text is what
  // placeholder_problem refuses. The uninstaller list follows its own roles: indexes 8 to 11 begin
  // with the %s for an item that was left and give the reason in brackets, and index 12 names a
  // removed one. The \r\n pairs inside texts are line breaks and belong to the message, as in the
  // question about a newer file, where they set the file name on its own line.
  return {
      {
          {"Bienvenido", "",
           "<fontsize=12><b>Bienvenido al asistente de instalación de {product}</b></font>",
           "Este asistente instalará {product} en su equipo.\r\n\r\n"
           "Se recomienda cerrar todas las demás aplicaciones antes de continuar.",
           "Haga clic en Siguiente para continuar o en Cancelar para salir de la instalación.", ""},
          {"Información", "Lea la siguiente información importante antes de continuar.", "", "", "",
           ""},
          {"Acuerdo de licencia", "Lea atentamente el siguiente acuerdo de licencia.", "",
           "¿Acepta todos los términos del acuerdo de licencia?", "&Acepto el acuerdo",
           "&No acepto el acuerdo"},
          {"Carpeta de destino", "¿Dónde debe instalarse {product}?",
           "El programa de instalación instalará {product} en la siguiente carpeta. Para "
           "instalarlo en otra carpeta, escriba su nombre o haga clic en el botón ...",
           "", "", "", "Espacio necesario:", "Espacio disponible:", "%d MB"},
          {"Listo para instalar",
           "El programa de instalación está listo para instalar {product} en su equipo.",
           "Haga clic en Instalar para comenzar la instalación, o en Atrás para revisar o "
           "cambiar la configuración.",
           "Carpeta de destino:\r\n      <b>%s</b>", "", ""},
          {"Instalando", "Espere mientras se instala {product} en su equipo.", "Instalando:", "",
           "", ""},
          {"Instalación completada", "",
           "<fontsize=12><b>Finalizando el asistente de instalación de {product}</b></font>",
           "{product} se ha instalado en su equipo.",
           "Haga clic en Siguiente para cerrar este asistente.",
           "No se pudo instalar {product}:\r\n\r\n%s", "Abrir la &documentación",
           "&Ejecutar {product}",
           "Para completar la instalación de {product}, es necesario reiniciar el equipo. "
           "¿Desea reiniciarlo ahora?",
           ""},
          {"{title}",
           "Seleccione la carpeta de destino",
           "Nombre de la carpeta:",
           "Unidades:",
           "Comprobando el espacio disponible en el disco...",
           "El nombre de la carpeta no es válido. Elija otra carpeta.",
           "La carpeta de destino no existe. ¿Desea crearla?",
           "Algunos de los archivos que se van a reemplazar están protegidos contra escritura. "
           "¿Desea reemplazarlos de todos modos?",
           "No se puede instalar {product}.",
           "Se ha denegado el acceso al archivo %s.",
           "Otro programa está usando el archivo %s.",
           "No hay suficiente espacio libre en la carpeta de destino. ¿Desea continuar de todos "
           "modos?",
           "No hay suficiente memoria para continuar.",
           "Se están instalando archivos. Si se detiene ahora, la instalación quedará "
           "incompleta.\r\n\r\n¿Realmente desea detenerla?",
           "La instalación no ha terminado. Si sale ahora, {product} no se instalará.\r\n\r\n"
           "¿Desea salir de la instalación?",
           "Se ha detenido la instalación. {product} no se ha instalado por completo.",
           "No se puede abrir el archivo %s.",
           "No se puede crear el archivo %s.",
           "El archivo %s está dañado o no se puede leer.",
           "No se puede escribir el archivo %s.",
           "El disco está lleno.",
           "Error de suma de comprobación: no se puede instalar el archivo %s.",
           "Se ha denegado el acceso al archivo %s. Es posible que otro programa lo esté usando.",
           "actualizado",
           "eliminado",
           "instalado",
           "no se puede eliminar, acceso denegado",
           "no se puede reemplazar, acceso denegado",
           "Inserte el disco %d y haga clic en Aceptar.",
           "El archivo existente\r\n%s\r\nes más reciente que el que se va a instalar. ¿Desea "
           "reemplazarlo?",
           "El archivo existente\r\n%s\r\nestá en un idioma distinto del que se va a instalar. "
           "¿Desea reemplazarlo?",
           "El archivo de instalación contiene datos no válidos. Puede estar dañado: obtenga una "
           "copia nueva.",
           "El archivo %s contiene datos dañados. ¿Desea instalarlo de todos modos?",
           "Idioma de la instalación",
           "Seleccione el idioma que desea usar durante la instalación:"},
          {"< &Atrás", "&Siguiente >", "Cancelar", "&Instalar", "Aceptar", "Cancelar",
           "&Reiniciar"},
      },
      {"Desinstalación de {product}", "¿Desea eliminar {product} y todos sus componentes?",
       "{product} se ha eliminado de su equipo.",
       "Algunos elementos no se pudieron eliminar. Puede eliminarlos manualmente.",
       "El archivo %s está en uso. Cierre el programa que lo usa y vuelva a intentarlo.",
       "Ningún programa usa ya el archivo compartido %s. ¿Desea eliminarlo?",
       "Reinicie Windows para completar la desinstalación.",
       "Los datos de desinstalación de {product} están dañados o incompletos. No se ha eliminado "
       "nada.",
       "%s (en uso: se eliminará al reiniciar Windows)", "%s (la carpeta no está vacía)",
       "%s (archivo compartido conservado)", "%s (no se pudo eliminar)", "Eliminado: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} es una aplicación de 64 bits. Solo se puede instalar en Windows de 64 bits.",
  };
}

}  // namespace orvex::build
