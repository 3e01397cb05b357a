/*
 * Collects the family and group codes to print, one per line in two memos, and hands them with the
 * two options to the report object for preview or printing. The labels beside the memos read "all"
 * while a memo is blank and go empty once it has codes. F3 in a memo clicks its lookup button, and
 * the chosen codes are appended to the memo. Groups depend on the families: the group lookup is
 * first prepared with the family lines, and blank families clear the groups, both when the family
 * memo loses focus and again just before the report runs.
 */
#include "TF_ExpedicaoNovoRelatorio.h"

#include "ErrorGuard.h"
#include "Session.h"
#include "TF_PesquisaMultiplaSelecao.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_ExpedicaoNovoRelatorio::TF_ExpedicaoNovoRelatorio(Session& session, const QString& clausula_in,
                                                     const QString& empresa, QWidget* parent)
    : TF_Print_Form(session, parent), m_relatorio(session, clausula_in, empresa)
{
    setObjectName(QStringLiteral("F_ExpedicaoNovoRelatorio"));
    setWindowTitle(QStringLiteral("Relatório Expedição"));

    // The event filter lets this form see each memo's focus-out and F3 key; Tab moves focus on
    // instead of typing a tab.
    auto memo = [this](const char* name) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setTabChangesFocus(true);
        m->setFixedHeight(72);
        m->installEventFilter(this);
        return m;
    };
    // A button with no focus policy and no auto-default is not triggered by Enter and does not
    // pull focus away from the memo when clicked.
    auto lookupButton = [this](const char* name, const QString& hint) {
        auto* b = new QPushButton(QStringLiteral("..."), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(32);
        return b;
    };
    MemoFamilia = memo("MemoFamilia");
    MemoGrupo = memo("MemoGrupo");
    btnFamilia = lookupButton("btnFamilia", QStringLiteral("Pesquisa as famílias (F3)"));
    btngrupo = lookupButton("btngrupo", QStringLiteral("Pesquisa os grupos das famílias informadas (F3)"));
    lblFamilia = new QLabel(QStringLiteral("<Todas>"), this);
    lblFamilia->setObjectName(QStringLiteral("lblFamilia"));
    lblFamilia->setTextFormat(Qt::PlainText);
    lblGrupo = new QLabel(RelatorioExpedicao::kTodos, this);
    lblGrupo->setObjectName(QStringLiteral("lblGrupo"));
    lblGrupo->setTextFormat(Qt::PlainText);
    CheckBox1 = new QCheckBox(QStringLiteral("Imprime Critério Expedição"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ckbImprimeLinhasObservacao = new QCheckBox(QStringLiteral("Imprime Linhas para Observação por Pedido"), this);
    ckbImprimeLinhasObservacao->setObjectName(QStringLiteral("ckbImprimeLinhasObservacao"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Família"), this), 0, 0, Qt::AlignTop);
    grid->addWidget(MemoFamilia, 0, 1);
    grid->addWidget(btnFamilia, 0, 2, Qt::AlignTop);
    grid->addWidget(lblFamilia, 0, 3, Qt::AlignTop);
    grid->addWidget(new QLabel(QStringLiteral("Grupo"), this), 1, 0, Qt::AlignTop);
    grid->addWidget(MemoGrupo, 1, 1);
    grid->addWidget(btngrupo, 1, 2, Qt::AlignTop);
    grid->addWidget(lblGrupo, 1, 3, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(3, 80);
    body()->addLayout(grid);
    body()->addWidget(CheckBox1);
    body()->addWidget(ckbImprimeLinhasObservacao);
    body()->addStretch();

    // Each click handler runs inside errors::guard.
    connect(btnFamilia, &QPushButton::clicked, this, [this] { errors::guard([this] { btnFamiliaClick(); }); });
    connect(btngrupo, &QPushButton::clicked, this, [this] { errors::guard([this] { btngrupoClick(); }); });
    resize(520, 300);
}

QStringList TF_ExpedicaoNovoRelatorio::lines(const QPlainTextEdit* memo)
{
    // Lines are split on newline with empty ones kept, so a blank memo gives a list holding one
    // empty string.
    return memo->toPlainText().split(QLatin1Char('\n'));
}

void TF_ExpedicaoNovoRelatorio::appendLines(QPlainTextEdit* memo, const QVariantList& values)
{
    for (const QVariant& v : values) {
        // The first value replaces a memo holding only whitespace, so no empty first line is left;
        // example: a memo of "  " with values 10 and 20 ends as "10" and "20" on two lines.
        if (memo->toPlainText().trimmed().isEmpty())
            memo->setPlainText(v.toString());
        else
            memo->appendPlainText(v.toString());
    }
}

void TF_ExpedicaoNovoRelatorio::btnFamiliaClick()
{
    MemoFamilia->setFocus();
    TF_PesquisaMultiplaSelecao lookup(session().db, session().ui.dialogs, this);
    appendLines(MemoFamilia, lookup.Open(RelatorioExpedicao::pesquisaFamilias(), QStringLiteral("Código"),
                                         QStringLiteral("Código")));
    // Run directly, since the focus-out filter is not what updates the label after a lookup.
    MemoFamiliaExit();
}

void TF_ExpedicaoNovoRelatorio::btngrupoClick()
{
    // When prepararGrupos returns false no lookup opens and the group memo is left as it was.
    if (!m_relatorio.prepararGrupos(lines(MemoFamilia)))
        return;
    MemoGrupo->setFocus();
    TF_PesquisaMultiplaSelecao lookup(session().db, session().ui.dialogs, this);
    appendLines(MemoGrupo, lookup.Open(RelatorioExpedicao::pesquisaGrupos(), QStringLiteral("Grupo")));
    MemoGrupoExit();
}

// Any family code clears the label; no families shows kTodas and also empties the groups, which
// only make sense for chosen families.
void TF_ExpedicaoNovoRelatorio::MemoFamiliaExit()
{
    if (!MemoFamilia->toPlainText().trimmed().isEmpty()) {
        lblFamilia->clear();
        return;
    }
    lblFamilia->setText(RelatorioExpedicao::kTodas);
    MemoGrupo->clear();
    MemoGrupoExit();
}

void TF_ExpedicaoNovoRelatorio::MemoGrupoExit()
{
    lblGrupo->setText(MemoGrupo->toPlainText().trimmed().isEmpty() ? RelatorioExpedicao::kTodos : QString());
}

// Focus-out refreshes the memo's label; F3 clicks the memo's lookup button and returns true, so
// the key never reaches the memo.
bool TF_ExpedicaoNovoRelatorio::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MemoFamilia || watched == MemoGrupo) {
        if (event->type() == QEvent::FocusOut) {
            if (watched == MemoFamilia)
                MemoFamiliaExit();
            else
                MemoGrupoExit();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
            (watched == MemoFamilia ? btnFamilia : btngrupo)->click();
            return true;
        }
    }
    // All other objects and events go to the base form.
    return TF_Print_Form::eventFilter(watched, event);
}

// Blank families clear the groups again here, since the report can be started without the family
// memo losing focus.
void TF_ExpedicaoNovoRelatorio::B_VisualizaClick(Destino destino)
{
    if (MemoFamilia->toPlainText().trimmed().isEmpty()) {
        MemoGrupo->clear();
        MemoGrupoExit();
    }
    // The options are copied into the report before it runs; Destino::Video previews it, any other
    // destination prints.
    m_relatorio.imprimeCriterio = CheckBox1->isChecked();
    m_relatorio.imprimeLinhasObservacao = ckbImprimeLinhasObservacao->isChecked();
    if (destino == Destino::Video)
        m_relatorio.visualiza(lines(MemoFamilia), lines(MemoGrupo));
    else
        m_relatorio.imprime(lines(MemoFamilia), lines(MemoGrupo));
}
