#pragma once
// The connection settings record of CFG/LINK.CFG. Its fields arrive with the connection
// settings code; until then the session only reserves its place.

struct LinkCfgRecord
{
};
