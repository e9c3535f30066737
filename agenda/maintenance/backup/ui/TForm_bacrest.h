#pragma once

#include "agenda/maintenance/backup/BackupDb.h"

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeView;

namespace agenda {
class AgendaShell;
}

namespace agenda::backup {

// Backup ("SISTEMA DE BACKUP GERAL": the folders that receive the archive)
// and restore (an archive chosen in a folder) of the agenda database.
class TForm_bacrest : public QDialog
{
    Q_OBJECT
public:
    enum class Modo { Backup, Restaurar };

    static QString captionBackup() { return QStringLiteral("TARVO AGENDA 3.5 PLUS - BACKUP"); }
    static QString captionRestaurar() { return QStringLiteral("TARVO AGENDA 3.5 PLUS - RESTAURAR"); }

    TForm_bacrest(AgendaShell& desk, Modo modo, QWidget* parent = nullptr);

    // Backup panel.
    void BTN_NOVOClick();
    void BTN_INCLUIRClick();
    void BTN_CANCELARClick();
    void BTN_EXCLUIRClick();
    void BitBtn1Click();
    // Restore panel.
    void escolherPasta(const QString& pasta);
    void BitBtn3Click();

    const QList<PastaBackup>& pastas() const { return m_pastas; }
    QStringList falhas() const;
    // A restore succeeded: the desk reloads once the window closes.
    bool restaurado() const { return m_restaurado; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reler();
    QWidget* criarPainelBackup();
    QWidget* criarPainelRestauracao();

    AgendaShell& m_desk;
    QList<PastaBackup> m_pastas;
    QTableWidget* m_grade = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_excluir = nullptr;
    QFrame* m_caixaCaminho = nullptr;
    QLineEdit* m_caminho = nullptr;
    QListWidget* m_falhas = nullptr;
    QComboBox* m_unidades = nullptr;
    QTreeView* m_arvore = nullptr;
    QFileSystemModel* m_modeloPastas = nullptr;
    QListWidget* m_arquivos = nullptr;
    QLineEdit* m_arquivo = nullptr;
    bool m_restaurado = false;
};

} // namespace agenda::backup
