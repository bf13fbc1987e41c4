/* The year-end transfer: the two stock settings it carries besides the others, and the one
   settings row every period database starts with. The transfer copies master data with their
   keys into a new period, so the template brings no rows of those tables, only this row,
   which the transfer updates. */

ALTER TABLE AYARLAR ADD NETSTKALT INTEGER;
ALTER TABLE AYARLAR ADD NETSTKUST INTEGER;
COMMIT;

INSERT INTO AYARLAR (REFNO) VALUES (1);
SET GENERATOR AYARLAR_REFGEN TO 1;
COMMIT;
