/* The numbers the numbered documents hold: one row per number, written by the save of the
   document in its own transaction, removed when the document goes and moved when it is
   renumbered. The primary key on stored columns is what refuses a number two documents of
   one kind would share, also when two clerks save at once. TABLO and TURU name the kind; an
   empty series is stored as ''. */
CREATE TABLE EVRAKNUMARA (
  TABLO      VARCHAR(31) NOT NULL,
  TURU       VARCHAR(60) NOT NULL,
  SERI       VARCHAR(4) NOT NULL,
  EVRAKNO    NUMERIC(18,1) NOT NULL,
  EVRAKREFNO INTEGER NOT NULL,
  CONSTRAINT PK_EVRAKNUMARA PRIMARY KEY (TABLO, TURU, SERI, EVRAKNO)
);
CREATE INDEX EVRAKNUMARA_EVRAK ON EVRAKNUMARA (TABLO, EVRAKREFNO);

/* The last number handed out per series for the numbers the program chooses itself (the
   receipt of a collection at sale, the documents of a detailed collection, the entry slip of
   an import). Each is taken in a short transaction of its own, committed before the save
   starts, so clerks saving at once get different numbers without waiting for each other's
   saves; the key of EVRAKNUMARA still decides whether a number is free. */
CREATE TABLE EVRAKSAYAC (
  TABLO VARCHAR(31) NOT NULL,
  TURU  VARCHAR(60) NOT NULL,
  SERI  VARCHAR(4) NOT NULL,
  SONNO BIGINT NOT NULL,
  CONSTRAINT PK_EVRAKSAYAC PRIMARY KEY (TABLO, TURU, SERI)
);
