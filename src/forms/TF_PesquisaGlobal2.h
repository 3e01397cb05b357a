#pragma once

#include <QDialog>

// Generic search dialog; one instance lives for the whole module.
class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};
