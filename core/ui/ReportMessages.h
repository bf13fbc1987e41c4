#pragma once
// The report engine's questions and messages (no printer, a missing template, a PDF that
// cannot be written) shown through ShowMsgBox like every other message of the programs.

// Replaces the engine's own boxes for the rest of the run.
void routeReportMessagesToMsgBox();
