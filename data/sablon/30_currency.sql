/* Currencies, their daily rates and the rates fixed on single documents.
   The first active currency by key is the base currency. */

CREATE TABLE DOVIZTIP (
  REFNO    INTEGER NOT NULL,
  ADI      VARCHAR(20) NOT NULL,
  KISALTMA VARCHAR(4),
  AKTIF    CHAR(1),
  CONSTRAINT PK_DOVIZTIP PRIMARY KEY (REFNO)
);
CREATE GENERATOR DOVIZTIP_REFGEN;

/* One row per currency and day; SATIS is the rate calculations read. */
CREATE TABLE DOVIZKUR (
  TARIH      DATE NOT NULL,
  DOVIZREFNO INTEGER NOT NULL,
  ALIS       DOUBLE PRECISION,
  SATIS      DOUBLE PRECISION,
  EFALIS     DOUBLE PRECISION,
  EFSATIS    DOUBLE PRECISION,
  CONSTRAINT PK_DOVIZKUR PRIMARY KEY (TARIH, DOVIZREFNO)
);

/* A rate fixed on one document; EVRTABLO names the kind of document. A document holds one
   rate per currency: two clerks adding the same currency to one document cannot both commit. */
CREATE TABLE EVRAKKURU (
  REFNO      INTEGER NOT NULL,
  EVRTABLO   VARCHAR(25),
  EVRREFNO   INTEGER,
  DOVIZREFNO INTEGER,
  KUR        DOUBLE PRECISION,
  CONSTRAINT PK_EVRAKKURU PRIMARY KEY (REFNO),
  CONSTRAINT UQ_EVRAKKURU_EVRAK UNIQUE (EVRTABLO, EVRREFNO, DOVIZREFNO)
);
CREATE GENERATOR EVRAKKURU_REFGEN;
