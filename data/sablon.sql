/* Company template: the structure of every company/period database. The tables
   of each feature are in data/sablon/, run in file-name order after this one.
   Text columns use WIN1254; names that are sorted use the Turkish collation. */

/* The template's version: the updater refuses a package whose company template is older than
   the installed one, as it does for the system template's SABSYS_VERSION. */
CREATE GENERATOR SABLON_VERSION;
