#pragma once

#include "Dataset.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <functional>

struct Session;

// What the manifest list screen knows and does, without its widgets: the
// selected company and period, the manifests of that period with their
// shipping status, the company's sales parameters and this workstation's
// scale parameters, and the few configuration values the shipping screens
// read from it while it stays open underneath them.
class ManifestList {
public:
    explicit ManifestList(Session& session);

    Session& session() const { return m_session; }

    // Companies the user may see (codigo_empresa, razao_social label).
    Dataset Q_Empresa;
    // The manifests of the selected company and period (current row = the
    // selected manifest).
    Dataset Q_Romaneio;
    // Sales parameters of the selected company (one row, or none).
    Dataset Q_Parametros;
    // Scale parameters of this workstation for the selected company.
    Dataset Q_ParametroBalanca;

    // Values the shipping screens read.
    QString arquivo_balanca;
    QString porta_impressora;
    QString clausula_in;
    bool BalancaParametrizada = false;
    bool utilizaValidacaoCapacidadeCarga = false;
    int versao_controle_estoque = 0;

    // What the screen lets the user choose.
    int empresa = 0;   // selected company
    QDate dataInicial; // period (null: not filled in)
    QDate dataFinal;
    bool pendente = true; // status boxes
    bool processo = true;
    bool concluido = false;
    int especieEmbarque = 0; // "Misto" (0), "Caixas", "Tendal"

    // The screen's show step: configuration values, company, printer port
    // (the workstation's "PORT.INI" may override it), stock control version,
    // companies, period of the last 15 days, list, parameters.
    void formShow();
    // The module's folder of local files on this workstation (created when
    // missing): the user's temporary folder followed by "TOLVANIC".
    QString moduleWorkingFolder() const;
    // Reloads the list from the choices; a bad choice is said in a message
    // box and the action ends (ActionAborted).
    void atualizaRomaneio();
    // Called when the period is refused because it starts after its end.
    std::function<void()> focusStartDate;
    // Reloads the list and goes back to the manifest that was current (by
    // its number: manifests created or closed meanwhile do not move it to
    // another one); when that manifest is no longer listed, to the row where
    // it stood.
    void reloadKeepingPosition();
    // Runs an action on the list's manifest and then reloads the list keeping
    // the position, also when the action ends with an error (the list shows
    // what it changed before that).
    void reloadingAfter(const std::function<void()>& action);
    // Orders the list by a column of Q_Romaneio (a title click).
    void sortBy(const QString& field);

    // Warns and aborts the action (ActionAborted) unless this workstation
    // reads the scale through a file or has a scale configured.
    void PossuiBalancaParametrizada();
    // A load release exists for the selected manifest (or its master) and
    // its current weighing.
    bool possuiLiberacaoCargaMaxima();
    // The selected manifest (or its master) has a weighing.
    bool possuiPesagemCadastrada();

    // How the buttons stand for the current row.
    struct RowActions {
        bool fechamentoEnabled = false;
        bool liberarCargaEnabled = false;
        bool desfazerEncerramento = false; // "Desfazer Encerramento" instead of "Encerrar &Romaneio"
        bool encerrarEnabled = false;
    };
    RowActions rowActions();
    // Whether "&Fechamento" is shown at all (billing per manifest).
    bool fechamentoVisible() const { return m_formaFaturamento != QLatin1String("P"); }

    // Text colour of a row of the list by its status (black pending, blue
    // in process, green concluded); selected rows are drawn white elsewhere.
    QColor rowColor(int row) const;

    // The company selected in the list, as the database gives it (or 0).
    int selectedCompany() const { return empresa; }
    // The number of the current manifest (0 without one) and of the manifests
    // at the given rows, in list order.
    qint64 currentManifest() const;
    QList<qint64> manifestsAt(const QList<int>& rows) const;

    // Opens the shipping of the selected manifest (set by the module, which
    // knows the shipping screens).
    std::function<void(ManifestList&)> openShippingDetail;

    // Print: the numbers of the chosen manifests go to clausula_in; false
    // (after saying so) when none is chosen.
    bool collectForReport(const QList<int>& selectedRows);

    // The statement behind the list (before any title sort).
    static const QString kRomaneioSql;

    // How the closing detail writes the current row back to the manifest.
    static const QString kGravaRomaneioSql;

private:
    QVariant current(const char* field) const;
    void openParametros();
    void openParametroBalanca();

    Session& m_session;
    QString m_formaFaturamento;
};
