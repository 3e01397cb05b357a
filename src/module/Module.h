#pragma once

#include "Interaction.h"

#include <QPointer>
#include <QString>

#include <memory>

class ErrorPresenter;
class QWidget;
class QtInteraction;
class SharedServices;
class SuiteRoutines;
class TDataModule_Library;
class TF_Erro;
class TF_ExpedicaoNovo;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
struct Session;

// The module's application object: it owns the module-wide objects from the
// moment the library is loaded until the host releases it, and carries out
// the three entry points.
class Module {
public:
    enum class State { Loaded, Synchronised, Released };

    // Load-time initialisation. `ui` replaces the Qt dialogs and the system
    // clock (tests); without it the module uses the real ones.
    static Module& load(seam::Interaction* ui = nullptr);
    // The loaded module, or null before load and after release.
    static Module* instance();
    // LibExit: destroys the module-wide objects.
    static void release();

    void dbSync(const QString& hostConnectionName);
    void openShippingScreen(bool modal);

    State state() const { return m_state; }
    // The clock check of the modal shipping screen: the server's and the
    // workstation's clocks may differ by at most three hours.
    static bool clocksAgree(const QDateTime& server, const QDateTime& local);

    // Module-wide objects (null once released).
    TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
    TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
    TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
    TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
    TF_Erro* F_Erro = nullptr;
    TDataModule_Library* DataModule_Library = nullptr;
    // The latest shipping screen.
    QPointer<TF_ExpedicaoNovo> F_ExpedicaoNovo;

    Session& session();
    seam::Interaction& ui() { return *m_ui; }

private:
    explicit Module(seam::Interaction* ui);
    ~Module();
    void ensureMainWindow();

    State m_state = State::Loaded;
    std::unique_ptr<QtInteraction> m_qtUi;
    seam::Interaction* m_ui = nullptr;
    QPointer<QWidget> m_mainWindow;
    std::unique_ptr<SuiteRoutines> m_routines;
    std::unique_ptr<SharedServices> m_services;
    std::unique_ptr<ErrorPresenter> m_presenter;
    std::unique_ptr<Session> m_session;
};
