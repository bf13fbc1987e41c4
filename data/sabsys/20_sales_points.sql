/* Points of sale and document series: the rules the administration program's windows rely
   on, kept by the database so that no second window, program or clerk can break them. */

/* A user belongs to at most one point of sale over every company, and an assignment always
   names both its point and its user. */
ALTER TABLE SANOKUSER ALTER COLUMN SANOKREFNO SET NOT NULL;
ALTER TABLE SANOKUSER ALTER COLUMN USERREFNO SET NOT NULL;
ALTER TABLE SANOKUSER ADD CONSTRAINT UQ_SANOKUSER_USER UNIQUE (USERREFNO);

/* One series per company, point of sale and document kind, the company-wide rows (no point
   of sale) included: a unique constraint treats every NULL as different, so it spans
   SANOKNO, the point's key with 0 for a company-wide row, which the trigger keeps. */
ALTER TABLE EVRSERI ADD SANOKNO INTEGER DEFAULT 0 NOT NULL;
ALTER TABLE EVRSERI DROP CONSTRAINT UQ_EVRSERI;
ALTER TABLE EVRSERI ADD CONSTRAINT UQ_EVRSERI UNIQUE (FREFNO, SANOKNO, EVRTIPI);

SET TERM ^ ;
CREATE TRIGGER EVRSERI_SANOKNO FOR EVRSERI ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  NEW.SANOKNO = COALESCE(NEW.SANOKREFNO, 0);
END^
SET TERM ; ^
COMMIT;
