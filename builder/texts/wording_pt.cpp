#include "texts/wording.h"

namespace orvex::build {

Wording brazilian_portuguese_wording() {
  return {
      {
          {"Bem-vindo", "",
           "<fontsize=12><b>Bem-vindo ao Assistente de Instalação de {product}</b></font>",
           "Este assistente instalará {product} no seu computador.\r\n\r\n"
           "Recomenda-se fechar todos os outros aplicativos antes de continuar.",
           "Clique em Avançar para continuar ou em Cancelar para sair da instalação.", ""},
          {"Informações", "Leia as seguintes informações importantes antes de continuar.", "", "",
           "", ""},
          {"Contrato de Licença", "Leia atentamente o seguinte contrato de licença.", "",
           "Você aceita todos os termos do contrato de licença?", "Eu &aceito o contrato",
           "Eu &não aceito o contrato"},
          {"Pasta de Destino", "Onde {product} deve ser instalado?",
           "{product} será instalado na pasta a seguir. Para instalar em outra pasta, digite o "
           "nome dela ou clique no botão ...",
           "", "", "", "Espaço necessário:", "Espaço disponível:", "%d MB"},
          {"Pronto para Instalar", "A instalação de {product} no seu computador pode começar.",
           "Clique em Instalar para iniciar a instalação ou em Voltar para revisar ou alterar as "
           "configurações.",
           "Pasta de destino:\r\n      <b>%s</b>", "", ""},
          {"Instalando", "Aguarde enquanto {product} é instalado no seu computador.",
           "Instalando:", "", "", ""},
          {"Instalação Concluída", "",
           "<fontsize=12><b>Concluindo o Assistente de Instalação de {product}</b></font>",
           "{product} foi instalado no seu computador.",
           "Clique em Avançar para fechar este assistente.",
           "Não foi possível instalar {product}:\r\n\r\n%s", "Abrir a &documentação",
           "&Executar {product}",
           "Para concluir a instalação de {product}, o computador precisa ser reiniciado. Deseja "
           "reiniciar agora?",
           ""},
          {"{title}",
           "Selecione a pasta de destino",
           "Nome da pasta:",
           "Unidades:",
           "Verificando o espaço disponível em disco...",
           "O nome da pasta não é válido. Escolha outra pasta.",
           "A pasta de destino não existe. Deseja criá-la?",
           "Alguns dos arquivos a serem substituídos estão protegidos contra gravação. "
           "Substituí-los mesmo assim?",
           "Não é possível instalar {product}.",
           "O acesso ao arquivo %s foi negado.",
           "O arquivo %s está sendo usado por outro programa.",
           "Não há espaço livre suficiente em disco na pasta de destino. Continuar mesmo assim?",
           "Não há memória suficiente para continuar.",
           "Os arquivos estão sendo instalados. Se você parar agora, a instalação ficará "
           "incompleta.\r\n\r\nDeseja realmente parar?",
           "A instalação não foi concluída. Se você sair agora, {product} não será "
           "instalado.\r\n\r\nSair da instalação?",
           "A instalação foi interrompida. {product} não foi instalado completamente.",
           "Não é possível abrir o arquivo %s.",
           "Não é possível criar o arquivo %s.",
           "O arquivo %s está danificado ou não pode ser lido.",
           "Não é possível gravar o arquivo %s.",
           "O disco está cheio.",
           "Erro de soma de verificação: não é possível instalar o arquivo %s.",
           "O acesso ao arquivo %s foi negado. Ele pode estar sendo usado por outro programa.",
           "atualizado",
           "removido",
           "instalado",
           "não foi possível remover, acesso negado",
           "não foi possível substituir, acesso negado",
           "Insira o disco %d e clique em OK.",
           "O arquivo existente\r\n%s\r\né mais recente que o que será instalado. Deseja "
           "substituí-lo?",
           "O arquivo existente\r\n%s\r\nestá em um idioma diferente do que será instalado. "
           "Deseja substituí-lo?",
           "O arquivo de instalação contém dados inválidos. Ele pode estar danificado: obtenha "
           "uma nova cópia.",
           "O arquivo %s contém dados danificados. Instalá-lo mesmo assim?",
           "Idioma da Instalação",
           "Selecione o idioma a ser usado durante a instalação:"},
          {"< &Voltar", "&Avançar >", "Cancelar", "&Instalar", "OK", "Cancelar", "&Reiniciar"},
      },
      {"Desinstalação de {product}", "Deseja remover {product} e todos os seus componentes?",
       "{product} foi removido do seu computador.",
       "Alguns itens não puderam ser removidos. Você pode removê-los manualmente.",
       "O arquivo %s está em uso. Feche o programa que o está usando e tente novamente.",
       "O arquivo compartilhado %s não é mais usado por nenhum programa. Removê-lo?",
       "Reinicie o Windows para concluir a desinstalação.",
       "Os dados de desinstalação de {product} estão danificados ou incompletos. Nada foi "
       "removido.",
       "%s (em uso: será removido quando o Windows for reiniciado)", "%s (pasta não vazia)",
       "%s (arquivo compartilhado mantido)", "%s (não foi possível remover)", "Removido: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} é um aplicativo de 64 bits. Ele só pode ser instalado no Windows de 64 bits.",
  };
}

}  // namespace orvex::build
