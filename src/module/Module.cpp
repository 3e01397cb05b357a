#include "Module.h"

#include "Database.h"
#include "ErrorGuard.h"
#include "ErrorPresenter.h"
#include "QtInteraction.h"
#include "Session.h"
#include "SharedServices.h"
#include "ShippingDetailOpener.h"
#include "SuiteRoutines.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_ExpedicaoNovo.h"
#include "TF_MensagemExpedicaoNovo.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

Module* g_module = nullptr;

// Three hours: an eighth of a day.
constexpr qint64 kClockToleranceSecs = 3 * 60 * 60;

template <typename T> void destroy(T*& object)
{
    T* doomed = object;
    object = nullptr; // the reference is cleared before the object goes
    delete doomed;
}

} // namespace

Module& Module::load(seam::Interaction* ui)
{
    if (!g_module)
        g_module = new Module(ui);
    return *g_module;
}

Module* Module::instance()
{
    return g_module;
}

void Module::release()
{
    Module* m = g_module;
    g_module = nullptr;
    delete m;
}

Module::Module(seam::Interaction* ui)
{
    if (!ui) {
        m_qtUi = std::make_unique<QtInteraction>();
        ui = &m_qtUi->seam;
    }
    m_ui = ui;
    // What escapes a screen before the error presenter is set up (or after
    // it is gone) still reaches the user through the module's dialogs.
    errors::setFallbackDialogs(&m_ui->dialogs);

    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library(QCoreApplication::applicationDirPath());
    if (m_qtUi) {
        m_qtUi->dialogs.setErrorDialog(F_Erro);
        m_qtUi->dialogs.setShippingPresenter(&TF_MensagemExpedicaoNovo::present);
    }

    Database& db = DataModule_Library->Database1;
    // The shared lookups work on the module's connection and ask through the seam.
    F_PesquisaGlobal = new TF_PesquisaGlobal(db, m_ui->dialogs);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(db, m_ui->dialogs);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(db, m_ui->dialogs);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(db, m_ui->dialogs);
    m_routines = std::make_unique<SuiteRoutines>(db);
    m_services = std::make_unique<SharedServices>(db, *m_routines, *m_ui);
    m_session = std::make_unique<Session>(Session{db, *m_routines, *m_services, *m_ui});
    m_presenter = std::make_unique<ErrorPresenter>(*m_session);
}

Module::~Module()
{
    m_state = State::Released;
    errors::setHandler({});
    errors::setFallbackDialogs(nullptr);
    // Screens still open (modeless ones) go with the module.
    delete m_mainWindow.data();
    destroy(F_PesquisaGlobal);
    destroy(F_PesquisaGlobal2);
    destroy(F_PesquisaGlobal5);
    destroy(F_PesquisaGlobal5Report);
    if (m_qtUi)
        m_qtUi->dialogs.setErrorDialog(nullptr);
    destroy(F_Erro);
    m_session.reset();
    m_presenter.reset();
    m_services.reset();
    m_routines.reset();
    destroy(DataModule_Library);
}

Session& Module::session()
{
    return *m_session;
}

void Module::ensureMainWindow()
{
    if (m_mainWindow)
        return;
    // Hidden parent of the module's forms, so that they belong to the module
    // (and go with it) rather than to the host's windows.
    m_mainWindow = new QWidget;
    m_mainWindow->setObjectName(QStringLiteral("ExpedicaoApplication"));
}

void Module::dbSync(const QString& hostConnectionName)
{
    ensureMainWindow();
    errors::setHandler([this](const std::exception& e) { m_presenter->translate(e); });

    Database& db = DataModule_Library->Database1;
    db.detach(); // closes every dataset open on it
    db.attach(hostConnectionName);
    const QStringList lines = m_services->takeSessionParameters();

    // The parameter list can only be replaced while detached.
    db.detach();
    db.setParameters(lines);
    db.attach(hostConnectionName);

    bool ok = false;
    int language = db.parameter(QStringLiteral("LANGUAGE")).trimmed().toInt(&ok);
    if (!ok)
        language = 1;
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(language);
    m_state = State::Synchronised;
}

bool Module::clocksAgree(const QDateTime& server, const QDateTime& local)
{
    return !(server.addSecs(-kClockToleranceSecs) > local || server.addSecs(kClockToleranceSecs) < local);
}

void Module::openShippingScreen(bool modal)
{
    ensureMainWindow();
    auto* form = new TF_ExpedicaoNovo(*m_session, m_mainWindow);
    form->list().openShippingDetail = openShippingDetail;
    F_ExpedicaoNovo = form;
    if (!modal) {
        form->show();
        return;
    }
    std::unique_ptr<TF_ExpedicaoNovo> owned(form);
    errors::guard([&] {
        const QDateTime server = m_services->serverDateTime();
        const QDateTime local = m_ui->clock.now();
        if (!clocksAgree(server, local)) {
            seam::warn(m_ui->dialogs, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
            return;
        }
        m_ui->dialogs.showModal(*form);
    });
}
