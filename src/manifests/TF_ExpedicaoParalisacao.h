#pragma once

#include "Paralisacao.h"
#include "TF_DetailGrid2.h"

#include <QVariant>

class QLabel;
class QLineEdit;

// The stoppage dialog ("Paralisação"): the manifest and order, the time it
// opened and the user, and the reason ("Motivo": F3 looks it up, F4 opens
// the register of reasons, Enter shows its description). "&Grava" records
// the stoppage.
class TF_ExpedicaoParalisacao : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_ExpedicaoParalisacao(Session& session, QWidget* parent = nullptr);

    ParalisacaoExpedicao& paralisacao() { return m_paralisacao; }
    // The order selected on the detail screen (set by the caller).
    qint64& vSequencialPedido;

    // Reads the record of vSequencialPedido and shows the dialog modally.
    int executa();

    QLineEdit* EditRomaneio = nullptr;
    QLineEdit* EditPedido = nullptr;
    QLineEdit* EditData = nullptr;
    QLineEdit* EditUsuario = nullptr;
    QLineEdit* NumEdit1 = nullptr;
    QLabel* lblMotivo = nullptr;

    void NumEdit1Exit();    // the reason check
    void pesquisaMotivo();  // F3
    void cadastroMotivos(); // F4

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMotivo(const QVariant& codigo);

    ParalisacaoExpedicao m_paralisacao;
};

// "&Paralização" of the shipping detail screen: the stoppage dialog for the
// order selected there (none: says so).
void abrirParalisacao(Session& session, const QVariant& sequencialPedido, QWidget* parent);
