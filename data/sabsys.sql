/* System template: companies, periods, users, rights, sessions, points of sale
   and document series shared by every program of an installation. */

CREATE GENERATOR SABSYS_VERSION;
