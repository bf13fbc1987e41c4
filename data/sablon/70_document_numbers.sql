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
