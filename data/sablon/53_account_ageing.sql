/* The account analysis ages an open balance into the documents that make it up. */

SET TERM ^ ;

/* Every ledger row of one account with the due date of its document: an invoice's VADTAR;
   rows of other kinds have none, so the analysis ages them by their document date. */
CREATE PROCEDURE CHRKVADE (CREFNO INTEGER)
RETURNS (
  REFNO       INTEGER,
  CARIREFNO   INTEGER,
  TIPI        CHAR(1),
  EVRAKTIPI   VARCHAR(20),
  EVRAKTARIHI DATE,
  EVRAKSERI   VARCHAR(4),
  EVRAKNO     NUMERIC(18,1),
  BORC        NUMERIC(18,2),
  ALACAK      NUMERIC(18,2),
  ACK         VARCHAR(30),
  EVRAKREFNO  INTEGER,
  DVZREFNO    INTEGER,
  SANOKREFNO  INTEGER,
  VADTAR      DATE)
AS
BEGIN
  FOR SELECT H.REFNO, H.CARIREFNO, H.TIPI, H.EVRAKTIPI, H.EVRAKTARIHI, H.EVRAKSERI,
             H.EVRAKNO, H.BORC, H.ALACAK, H.ACK, H.EVRAKREFNO, H.DVZREFNO, H.SANOKREFNO,
             F.VADTAR
      FROM CARIHAREKET H
      LEFT JOIN IRSFAT F ON F.REFNO = H.EVRAKREFNO
        AND H.EVRAKTIPI IN ('Satış Faturası', 'Alış Faturası')
      WHERE H.CARIREFNO = :CREFNO
      INTO :REFNO, :CARIREFNO, :TIPI, :EVRAKTIPI, :EVRAKTARIHI, :EVRAKSERI, :EVRAKNO, :BORC,
           :ALACAK, :ACK, :EVRAKREFNO, :DVZREFNO, :SANOKREFNO, :VADTAR
  DO SUSPEND;
END^

SET TERM ; ^
