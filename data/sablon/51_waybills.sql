/* Consignment slips, deliveries completing the missing quantities of sales lines, the
   missing quantities carried over from the previous period, and the per-customer
   consignment balance. The slips' lines are STKHAREKET rows of the two consignment kinds. */

CREATE TABLE KONSINYE (
  REFNO      INTEGER NOT NULL,
  TARIH      DATE,
  EVRSERI    VARCHAR(4),
  EVRNO      NUMERIC(18,1),
  TIPI       VARCHAR(1),
  ACK        VARCHAR(50),
  KAYNAKDEPO INTEGER,
  HEDEFDEPO  INTEGER,
  CARIREFNO  INTEGER,
  CONSTRAINT PK_KONSINYE PRIMARY KEY (REFNO)
);
CREATE GENERATOR KONSINYE_REFGEN;
/* Numbering takes MAX per series and kind, finding looks up series, number and kind. */
CREATE INDEX KONSINYE_SERI ON KONSINYE (EVRSERI, TIPI, EVRNO);
CREATE INDEX KONSINYE_TARIH ON KONSINYE (TIPI, TARIH);

CREATE TABLE TESLIMAT (
  REFNO      INTEGER NOT NULL,
  STKREFNO   INTEGER,
  TARIH      DATE,
  CARIREFNO  INTEGER,
  TESMIKTAR  DOUBLE PRECISION,
  ACK        VARCHAR(100),
  EVRAKREFNO INTEGER,
  TIP        SMALLINT,
  CONSTRAINT PK_TESLIMAT PRIMARY KEY (REFNO)
);
CREATE GENERATOR TESLIMAT_REFGEN;

/* Written by the year-end transfer of the administration program. */
CREATE TABLE DEVIREKSIKTESLIM (
  REFNO     INTEGER NOT NULL,
  ETARIHI   DATE,
  ESERI     VARCHAR(4),
  EVRAKNO   NUMERIC(18,1),
  CARIREFNO INTEGER,
  STKREFNO  INTEGER,
  SATMIK    DOUBLE PRECISION,
  EKSIK     DOUBLE PRECISION,
  CONSTRAINT PK_DEVIREKSIKTESLIM PRIMARY KEY (REFNO)
);
CREATE GENERATOR DEVIREKSIKTESLIM_REFNO;

/* Missing quantities are looked for among the sales lines only. */
CREATE INDEX STKHAREKET_EMIKTAR ON STKHAREKET (EMIKTAR);

/* Per customer and stock: what went out on exit slips and what came back on entry slips
   (empty when nothing came back). */
CREATE VIEW KONFARK (CARIREFNO, STOKREFNO, STOKADI, TOPCMIK, TOPGMIK) AS
  SELECT K.CARIREFNO, H.STOKREFNO, S.STOKADI,
         SUM(IIF(K.TIPI = 'Ç', H.MIKTAR, 0)),
         SUM(IIF(K.TIPI = 'G', H.MIKTAR, NULL))
  FROM KONSINYE K
  JOIN STKHAREKET H ON H.EVRAKREFNO = K.REFNO
   AND H.EVRAKTIPI = IIF(K.TIPI = 'Ç', 'Konsinye Stok Çıkış Fişi', 'Konsinye Stok Giriş Fişi')
  JOIN STOK S ON S.REFNO = H.STOKREFNO
  GROUP BY K.CARIREFNO, H.STOKREFNO, S.STOKADI;
