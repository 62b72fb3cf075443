/*
 * Builds the complete set of Turkish texts for the setup wizard and the uninstaller and returns it
 * by value. The outer braces hold three parts in a fixed order: the wizard's pages with their
 * messages and buttons, the uninstaller's messages, and one refusal for a 64-bit product on 32-bit
 * Windows. The function reads nothing and keeps no state, so each call gives the same texts. Marks
 * such as {product} and %s stay in the returned strings and are not filled in here.
 */
#include "texts/wording.h"

namespace orvex::build {

// The marks inside a text belong to it as much as its words: {product} and {title} are names to be
// replaced, %s and %d are printf-style conversions, & stands before a button's access key, and <b>
// and <fontsize=12> are markup. A new translation keeps the same marks, and the same kind of
// conversion, in the same string. Case endings go on a word after the mark, as in "{product}
// uygulamasını" or "%s dosyasına", since a Turkish ending follows the last vowel of its word and
// the inserted name can have any.
Wording turkish_wording() {
  // Strings are matched to fields by position alone, so an unused field keeps its place with "".
  // Neighbouring literals join into one: without the comma between "< &Geri" and "İ&leri >" the
  // two would become a single label, "İptal" would move up into the second field, and it could
  // still compile. The sentences also quote the buttons (İleri, Geri, Kur, İptal, Tamam), so a
  // label changed in the button row must be changed in those sentences too.
  return {
      {
          {"Hoş geldiniz", "",
           "<fontsize=12><b>{product} Kurulum Sihirbazına hoş "
           "geldiniz</b></font>",
           "Bu sihirbaz {product} uygulamasını bilgisayarınıza kuracak.\r\n\r\n"
           "Devam etmeden önce diğer tüm uygulamaları kapatmanız önerilir.",
           "Devam etmek için İleri'ye, kurulumdan çıkmak için İptal'e tıklayın.", ""},
          {"Bilgi", "Devam etmeden önce lütfen aşağıdaki önemli bilgileri okuyun.", "", "", "", ""},
          {"Lisans Sözleşmesi", "Lütfen aşağıdaki lisans sözleşmesini dikkatle okuyun.", "",
           "Lisans sözleşmesinin tüm koşullarını kabul ediyor musunuz?",
           "Sözleşmeyi &kabul ediyorum", "Sözleşmeyi kabul &etmiyorum"},
          {"Hedef Klasör", "{product} nereye kurulsun?",
           "{product} aşağıdaki klasöre kurulacak. Başka bir klasöre kurmak için klasörün adını "
           "yazın veya ... düğmesine tıklayın.",
           "", "", "", "Gereken alan:", "Kullanılabilir alan:", "%d MB"},
          {"Kuruluma Hazır", "Kurulum, {product} uygulamasını bilgisayarınıza kurmaya hazır.",
           "Kurulumu başlatmak için Kur'a, ayarları gözden geçirmek veya değiştirmek için "
           "Geri'ye tıklayın.",
           "Hedef klasör:\r\n      <b>%s</b>", "", ""},
          {"Kuruluyor", "Lütfen {product} bilgisayarınıza kurulurken bekleyin.", "Kuruluyor:", "",
           "", ""},
          {"Kurulum Tamamlandı", "",
           "<fontsize=12><b>{product} Kurulum Sihirbazı tamamlanıyor</b></font>",
           "{product} bilgisayarınıza kuruldu.", "Bu sihirbazı kapatmak için İleri'ye tıklayın.",
           "{product} kurulamadı:\r\n\r\n%s", "&Belgeleri aç", "{product} uygulamasını &başlat",
           "{product} kurulumunu tamamlamak için bilgisayarınızın yeniden başlatılması "
           "gerekiyor. Şimdi yeniden başlatmak istiyor musunuz?",
           ""},
          {"{title}",
           "Hedef klasörü seçin",
           "Klasör adı:",
           "Sürücüler:",
           "Kullanılabilir disk alanı denetleniyor...",
           "Klasör adı geçersiz. Lütfen başka bir klasör seçin.",
           "Hedef klasör yok. Oluşturulsun mu?",
           "Değiştirilecek dosyaların bazıları yazmaya karşı korumalı. Yine de değiştirilsin "
           "mi?",
           "{product} kurulamıyor.",
           "%s dosyasına erişim reddedildi.",
           "%s dosyası başka bir program tarafından kullanılıyor.",
           "Hedef klasörde yeterli boş disk alanı yok. Yine de devam edilsin mi?",
           "Devam etmek için yeterli bellek yok.",
           "Dosyalar kuruluyor. Şimdi durdurursanız kurulum eksik kalır.\r\n\r\nGerçekten "
           "durdurmak istiyor musunuz?",
           "Kurulum tamamlanmadı. Şimdi çıkarsanız {product} kurulmayacak.\r\n\r\nKurulumdan "
           "çıkılsın mı?",
           "Kurulum durduruldu. {product} tam olarak kurulmadı.",
           "%s dosyası açılamıyor.",
           "%s dosyası oluşturulamıyor.",
           "%s dosyası hasarlı veya okunamıyor.",
           "%s dosyasına yazılamıyor.",
           "Disk dolu.",
           "Sağlama toplamı hatası: %s dosyası kurulamıyor.",
           "%s dosyasına erişim reddedildi. Dosya başka bir program tarafından kullanılıyor "
           "olabilir.",
           "güncellendi",
           "kaldırıldı",
           "kuruldu",
           "kaldırılamıyor, erişim reddedildi",
           "değiştirilemiyor, erişim reddedildi",
           "Lütfen %d numaralı diski takın ve Tamam'a tıklayın.",
           "Var olan dosya\r\n%s\r\nkurulacak dosyadan daha yeni. Değiştirmek istiyor musunuz?",
           "Var olan dosya\r\n%s\r\nkurulacak dosyadan farklı bir dilde. Değiştirmek istiyor "
           "musunuz?",
           "Kurulum dosyası geçersiz veriler içeriyor. Dosya hasarlı olabilir: lütfen yeni bir "
           "kopyasını edinin.",
           "%s dosyası hasarlı veriler içeriyor. Yine de kurulsun mu?",
           "Kurulum Dili",
           "Kurulum sırasında kullanılacak dili seçin:"},
          {"< &Geri", "İ&leri >", "İptal", "&Kur", "Tamam", "İptal", "&Yeniden başlat"},
      },
      {"{product} Kaldırma", "{product} ve tüm bileşenlerini kaldırmak istiyor musunuz?",
       "{product} bilgisayarınızdan kaldırıldı.",
       "Bazı öğeler kaldırılamadı. Bunları kendiniz kaldırabilirsiniz.",
       "%s dosyası kullanımda. Onu kullanan programı kapatıp yeniden deneyin.",
       "Paylaşılan %s dosyası artık hiçbir program tarafından kullanılmıyor. Kaldırılsın mı?",
       "Kaldırma işlemini tamamlamak için Windows'u yeniden başlatın.",
       "{product} kaldırma verileri hasarlı veya eksik. Hiçbir şey kaldırılmadı.",
       "%s (kullanımda: Windows yeniden başlatıldığında kaldırılacak)", "%s (klasör boş değil)",
       "%s (paylaşılan dosya korundu)", "%s (kaldırılamadı)", "Kaldırıldı: %s"},
      // A 64-bit product on 32-bit Windows.
      "{product} 64 bit bir uygulamadır. Yalnızca 64 bit Windows'a yüklenebilir.",
  };
}

}  // namespace orvex::build
