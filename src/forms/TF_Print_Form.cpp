#include "TF_Print_Form.h"

#include "ErrorGuard.h"

#include <QPushButton>

TF_Print_Form::TF_Print_Form(Session& session, QWidget* parent) : TF_Global_Form5(session, parent)
{
    setWindowTitle(QStringLiteral("Relatorio"));
    B_Visualiza = addButton(QStringLiteral("B_Visualiza"), trBase("&Visualiza"));
    B_Visualiza->setToolTip(trBase("Exibe o relatório no vídeo"));
    B_Imprime = addButton(QStringLiteral("B_Imprime"), trBase("&Imprime"));
    B_Imprime->setToolTip(trBase("Imprime o relatório"));
    B_Sair->setToolTip(trBase("Fecha a tela"));
    connect(B_Visualiza, &QPushButton::clicked, this, [this] { visualiza(Destino::Video); });
    connect(B_Imprime, &QPushButton::clicked, this, [this] { visualiza(Destino::Impressora); });
}

void TF_Print_Form::visualiza(Destino destino)
{
    // The preview runs its own event loop: a click that arrives meanwhile
    // must not start a second run over the first.
    if (m_running)
        return;
    m_running = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_running};
    errors::guard([&] { B_VisualizaClick(destino); });
}
