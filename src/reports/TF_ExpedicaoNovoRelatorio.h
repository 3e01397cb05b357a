#pragma once

#include "RelatorioExpedicao.h"
#include "TF_Print_Form.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The loading report screen ("Relatório Expedição"): the families and
// groups to print (one code per line, F3 or the buttons look them up), the
// options, and the report of the manifests chosen on the list.
class TF_ExpedicaoNovoRelatorio : public TF_Print_Form {
    Q_OBJECT
public:
    // `clausula_in`: the manifest numbers chosen on the list, separated by
    // ","; `empresa`: the company as the list shows it.
    TF_ExpedicaoNovoRelatorio(Session& session, const QString& clausula_in, const QString& empresa,
                              QWidget* parent = nullptr);

    RelatorioExpedicao& relatorio() { return m_relatorio; }

    QPlainTextEdit* MemoFamilia = nullptr;
    QLabel* lblFamilia = nullptr;
    QPushButton* btnFamilia = nullptr;
    QPlainTextEdit* MemoGrupo = nullptr;
    QLabel* lblGrupo = nullptr;
    QPushButton* btngrupo = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* ckbImprimeLinhasObservacao = nullptr;

    void btnFamiliaClick();
    void btngrupoClick();
    void MemoFamiliaExit();
    void MemoGrupoExit();

protected:
    void B_VisualizaClick(Destino destino) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QStringList lines(const QPlainTextEdit* memo);
    static void appendLines(QPlainTextEdit* memo, const QVariantList& values);

    RelatorioExpedicao m_relatorio;
};
