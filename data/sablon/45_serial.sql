/* Serial numbers of serial-tracked stocks: one row per unit, naming the document that
   brought it in and, once it has left, the document that took it out. */

CREATE TABLE SERI (
  REFNO     INTEGER NOT NULL,
  STOKREFNO INTEGER,
  SERINO    VARCHAR(30),
  GEVRTIPI  VARCHAR(30),
  GEVRREFNO INTEGER,
  CEVRTIPI  VARCHAR(30),
  CEVRREFNO INTEGER,
  DEPO      INTEGER,
  CONSTRAINT PK_SERI PRIMARY KEY (REFNO)
);
CREATE GENERATOR SERI_REFGEN;
CREATE INDEX SERI_NO ON SERI (STOKREFNO, SERINO);
CREATE INDEX SERI_GIRIS ON SERI (GEVRTIPI, GEVRREFNO);
CREATE INDEX SERI_CIKIS ON SERI (CEVRTIPI, CEVRREFNO);
/* A serial is in stock at most once per stock: a second entry of a unit not yet issued is
   refused even when two clerks save at once. */
CREATE UNIQUE INDEX SERI_STOKTA ON SERI COMPUTED BY
  (CASE WHEN CEVRREFNO IS NULL THEN STOKREFNO || '/' || SERINO END);
