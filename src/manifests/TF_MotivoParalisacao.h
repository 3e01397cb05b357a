#pragma once

#include "Paralisacao.h"
#include "TF_DetailGrid2.h"
#include "TF_EntryGrid2.h"

class QLineEdit;
class QPlainTextEdit;

// One stoppage reason ("Motivo Paralisação Detalhe"): the code shown, the
// description and the remark edited. A new reason takes its code from the
// sequence when shown.
class TF_MotivoParalisacaoDetalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_MotivoParalisacaoDetalhe(Session& session, MotivosParalisacao& motivos, QWidget* parent = nullptr);

    QLineEdit* EditCodigo = nullptr;
    QLineEdit* EditDescricao = nullptr;
    QPlainTextEdit* MemoObservacao = nullptr;

protected:
    void FormShow() override;

private:
    MotivosParalisacao& m_motivos;
};

// The register of stoppage reasons ("Motivos para Paralisação do Embarque"):
// every reason, with "&Novo", "&Altera" (or a double click) and "&Exclui",
// each through the detail form; the list is read again after each.
class TF_MotivoParalisacao : public TF_EntryGrid2 {
    Q_OBJECT
public:
    TF_MotivoParalisacao(Session& session, MotivosParalisacao& motivos, QWidget* parent = nullptr);

    TF_MotivoParalisacaoDetalhe* detalhe() const { return m_detalhe; }

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;

private:
    void recarrega();

    MotivosParalisacao& m_motivos;
    TF_MotivoParalisacaoDetalhe* m_detalhe = nullptr;
};
