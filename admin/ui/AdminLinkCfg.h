#pragma once
// How the administration program keeps CFG/LINK.CFG: it reads it without a word (an
// unreadable file gives the fresh record) and shows core's settings dialog without the
// default user and period, which it writes back as they were.
#include "core/ui/Connection.h"

class QWidget;

namespace ravon {

// Creates CFG/LINK.CFG empty when there is none; an existing file is never touched.
void ensureLinkCfgFile();

// Fills session().LinkCfg: a missing or unopenable file gives the fresh record, a file that
// holds no whole record leaves the values as they were.
void ReadLinkCfg();

ConnectionEditOptions connectionEditOptions();

// Reads the file again and makes the dialog (not shown yet).
TConnectionEditFrm* makeConnectionDialog(QWidget* parent);

// Reads the file again and shows the settings dialog modally.
void editAdminConnectionSettings(QWidget* parent);

} // namespace ravon
