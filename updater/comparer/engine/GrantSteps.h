#pragma once
// The role and grant steps of a comparison, in the driver's order: CreateRoles and
// AlterRoles, then DropGrants, CreateGrants and RestoreLostGrants, and DropRoles last of all
// object steps. Grants are matched by their whole GRANT text, so a changed grant is revoked in
// its old form and granted in its new one. Grants to the installation's own user are never
// revoked.

namespace comparer {

class TCustomDBComparer;

void CreateRoles(TCustomDBComparer& comparer);
void AlterRoles(TCustomDBComparer& comparer);
void DropGrants(TCustomDBComparer& comparer);
void CreateGrants(TCustomDBComparer& comparer);
// Runs whatever kinds are compared (a period database compares no grants): a grant of the
// target that went with its view or procedure, dropped and created again by an earlier step,
// is granted again when the object comes back and no other step decides on that grant. Those
// are the grants the comparison does not judge, and the installation user's, which no
// comparison takes away. The target's grants must have been read for this.
void RestoreLostGrants(TCustomDBComparer& comparer);
void DropRoles(TCustomDBComparer& comparer);

} // namespace comparer
