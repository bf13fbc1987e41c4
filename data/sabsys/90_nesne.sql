/* Rights objects: the catalogue of the functions that can be granted, in the form of the
   updater's refill script (run with ";" as terminator). The template build runs it, and the
   programs read the same file for the catalogue. */
DELETE FROM NESNE;

INSERT INTO NESNE
VALUES (22, 'Stok Satış Fiyatı İşlemleri');

INSERT INTO NESNE
VALUES (48, 'Finansal Raporlar');

INSERT INTO NESNE
VALUES (1, 'Program Parametreleri');

INSERT INTO NESNE
VALUES (11, 'Stok Parametreleri');

INSERT INTO NESNE
VALUES (12, 'Cari Parametreleri');

INSERT INTO NESNE
VALUES (13, 'Depo Tanımları');

INSERT INTO NESNE
VALUES (14, 'Pos Makinesi ve Tahsilat Tipleri Tanımları');

INSERT INTO NESNE
VALUES (15, 'Günlük Döviz Kurları');

INSERT INTO NESNE
VALUES (16, 'Kullanıcı Tanımlama');

INSERT INTO NESNE
VALUES (17, 'Bağlantı Bilgileri');

INSERT INTO NESNE
VALUES (18, 'Güvenlik Ayarları');

INSERT INTO NESNE
VALUES (2, 'Stok Yönetimi');

INSERT INTO NESNE
VALUES (21, 'Stok Tanıtım Kartı');

INSERT INTO NESNE
VALUES (23, 'Stok Hareket Kartı');

INSERT INTO NESNE
VALUES (24, 'Ürün Takip İşlemleri ( Seri No İle )');

INSERT INTO NESNE
VALUES (25, 'Depo Giriş / Çıkış İşlemleri');

INSERT INTO NESNE
VALUES (251, 'Depo Giriş Fişi');

INSERT INTO NESNE
VALUES (252, 'Depo Çıkış Fişi');

INSERT INTO NESNE
VALUES (253, 'Depolar Arası Sevk');

INSERT INTO NESNE
VALUES (26, 'Stok Raporları');

INSERT INTO NESNE
VALUES (261, 'Stok Maliyet Raporu');

INSERT INTO NESNE
VALUES (262, 'Cari Detaylı Stok Hareket Raporu');

INSERT INTO NESNE
VALUES (3, 'Satınalma ve Satış Yönetimi');

INSERT INTO NESNE
VALUES (31, 'Cari Tanıtım Kartı');

INSERT INTO NESNE
VALUES (32, 'Cari Hareket Kartı');

INSERT INTO NESNE
VALUES (33, 'Satınalma İşlemleri');

INSERT INTO NESNE
VALUES (331, 'Alış İrsaliyeleri');

INSERT INTO NESNE
VALUES (332, 'Alış Faturaları');

INSERT INTO NESNE
VALUES (34, 'Satış İşlemleri');

INSERT INTO NESNE
VALUES (342, 'Satış İrsaliyeleri');

INSERT INTO NESNE
VALUES (343, 'Satış Faturaları');

INSERT INTO NESNE
VALUES (35, 'Taksitli Satış İşlemleri');

INSERT INTO NESNE
VALUES (351, 'Taksitli Satış');

INSERT INTO NESNE
VALUES (352, 'Taksit Tahsilatı');

INSERT INTO NESNE
VALUES (36, 'Satınalma ve Satış Raporları');

INSERT INTO NESNE
VALUES (361, 'Satınalma Raporları ve Analizleri');

INSERT INTO NESNE
VALUES (362, 'Satış Raporları ve Analizleri');

INSERT INTO NESNE
VALUES (4, 'Finans Yönetimi');

INSERT INTO NESNE
VALUES (41, 'Tahsilat');

INSERT INTO NESNE
VALUES (411, 'Tahsilat Makbuzu');

INSERT INTO NESNE
VALUES (412, 'Çek');

INSERT INTO NESNE
VALUES (413, 'Senet');

INSERT INTO NESNE
VALUES (414, 'Kredi Kartı');

INSERT INTO NESNE
VALUES (42, 'Ödeme');

INSERT INTO NESNE
VALUES (341, 'Sipariş İşlemleri');

INSERT INTO NESNE
VALUES (421, 'Ödeme Makbuzu');

INSERT INTO NESNE
VALUES (422, 'Çek');

INSERT INTO NESNE
VALUES (423, 'Senet');

INSERT INTO NESNE
VALUES (43, 'Dekont');

INSERT INTO NESNE
VALUES (431, 'Borç Dekontu');

INSERT INTO NESNE
VALUES (432, 'Alacak Dekontu');

INSERT INTO NESNE
VALUES (433, 'Virman Dekontu');

INSERT INTO NESNE
VALUES (44, 'Genel Yönetim ve Diğer Gider İşlemleri');

INSERT INTO NESNE
VALUES (441, 'Gider Grup ve Kalemleri Tanıtım Kartı');

INSERT INTO NESNE
VALUES (344, 'Hızlı Satış');

INSERT INTO NESNE
VALUES (443, 'Gider Kalemleri Borçlandırma');

INSERT INTO NESNE
VALUES (442, 'Gider Kalemleri Alacaklandırma');

INSERT INTO NESNE
VALUES (444, 'Gider Ödeme Fişi');

INSERT INTO NESNE
VALUES (445, 'Gider Hareket Kartı');

INSERT INTO NESNE
VALUES (446, 'Gider Analiz İşlemleri');

INSERT INTO NESNE
VALUES (45, 'Çek Operasyonları');

INSERT INTO NESNE
VALUES (46, 'Senet Operasyonları');

INSERT INTO NESNE
VALUES (481, 'Kasa Raporları');

INSERT INTO NESNE
VALUES (27, 'Barkod Basım İşlemleri');

INSERT INTO NESNE
VALUES (482, 'Yapılacak Tahsilatlar Raporu');

INSERT INTO NESNE
VALUES (483, 'Yapılacak Ödemeler Raporu');

INSERT INTO NESNE
VALUES (484, 'Cari Hesap Analizleri ve Raporları');

INSERT INTO NESNE
VALUES (485, 'Dönemsel Gelir Tablosu ve Kar Analizi');

INSERT INTO NESNE
VALUES (47, 'Hesap Açılış Fişleri');

INSERT INTO NESNE
VALUES (5, 'Üretim Yönetimi');

INSERT INTO NESNE
VALUES (51, 'Ürün ve Ürün İçeriği Tanımları');

INSERT INTO NESNE
VALUES (52, 'Üretime Sevk Fişi');

INSERT INTO NESNE
VALUES (49, 'Muhasebe Ön Bilgilendirme');

INSERT INTO NESNE
VALUES (53, 'Üretim Sonuç Fişi');

INSERT INTO NESNE
VALUES (54, 'Personel Barkod Tanıtım İşlemleri');

INSERT INTO NESNE
VALUES (55, 'Personel Üretim Giriş Fişi');

INSERT INTO NESNE
VALUES (19, 'RavoNET Yapılandırma');

INSERT INTO NESNE
VALUES (363, 'Toplu Stok Satış Analizi');

INSERT INTO NESNE
VALUES (364, 'Toplu Stok Satınalma Analizi');

INSERT INTO NESNE
VALUES (28, 'Konsinye Stok Çıkış/Giriş İşlemleri');

INSERT INTO NESNE
VALUES (56, 'Standart Dışı Üretim');

INSERT INTO NESNE
VALUES (57, 'Miktarsal Üretim Analizi');

INSERT INTO NESNE
VALUES (58, 'Üretimin Aylara Göre Dağılımı');
