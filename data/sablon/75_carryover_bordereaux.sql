/* The mark of a bordereau the year-end transfer wrote to carry a cheque or note into the new
   period (DEVIR 1). Such a bordereau stands for the instrument's old history: it is neither
   saved again nor deleted and holds no number. Every other bordereau is written with 0; a
   bordereau stored before the mark existed has none until the update marks it. */
ALTER TABLE CEKBORDRO ADD DEVIR SMALLINT;
ALTER TABLE SENETBORDRO ADD DEVIR SMALLINT;
COMMIT;
