// How the Esterel and Lustre writers of a QBM spell its names (see
// util/sync_identifier.h): its inputs and actions bare, its state variables
// v as X<v> and X<v>next. Their tests compose the same.
#ifndef TRELLEX_QBM_QBM_SYNC_NAMES_H
#define TRELLEX_QBM_QBM_SYNC_NAMES_H

#include "qbm/QBM.h"
#include "util/sync_identifier.h"

// QBM::LUSTRE_put keeps the variables apart from the node's name
// (sync_module_name(sync_language::lustre, q.name), kept apart in turn from
// useless and useless_out where the node makes them up) and, without inputs
// or actions, from its input useless or its output useless_out;
// QBM::ESTEREL_put has no name of its own among the signals.
sync_identifiers qbm_sync_identifiers(QBM const& q, sync_language language);

#endif
