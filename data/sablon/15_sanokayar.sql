/* Quick-sale presets of one point of sale (customer, warehouse, invoice series); they
   replace the company's presets of AYARLAR for a user who works at that point. */
CREATE TABLE SANOKAYAR (
  REFNO       INTEGER NOT NULL,
  SANOKREFNO  INTEGER,
  DEPOREFNO   INTEGER,
  HSCARIREFNO INTEGER,
  HSFATSERI   VARCHAR(4),
  CONSTRAINT PK_SANOKAYAR PRIMARY KEY (REFNO)
);
CREATE GENERATOR SANOKAYAR_REFGEN;
