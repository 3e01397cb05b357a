/*
 * Reuses TF_PesquisaGlobal5 unchanged apart from its own object name.
 */
#include "TF_PesquisaGlobal5Report.h"

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(Database& db, seam::Dialogs& dialogs, QWidget* parent)
    : TF_PesquisaGlobal5(db, dialogs, QStringLiteral("F_PesquisaGlobal5Report"), parent)
{}
