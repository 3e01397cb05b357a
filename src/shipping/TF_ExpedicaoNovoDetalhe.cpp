#include "TF_ExpedicaoNovoDetalhe.h"

#include "ManifestList.h"

TF_ExpedicaoNovoDetalhe::TF_ExpedicaoNovoDetalhe(ManifestList& list, QWidget* parent)
    : TF_Single_Form(list.session(), parent), m_list(list)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes da Expedição"));
}
