#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Contacts to and from vCard files (versions 2.1 and 3.0 read, 3.0 and 4.0
// read and written). Debian has no maintained vCard library for Qt 6 that
// reads 2.1/3.0 and 4.0 alike, so the codec is small and checked against
// python3-vobject. No database here: the contacts' owner writes what it reads.
namespace contacts::vcard {

struct Telefone
{
    QString numero;
    QStringList tipos; // small letters: work, home, cell, voice, fax...
};

struct Endereco
{
    QString rua;
    QString complemento; // the "extended address", where Brazilian cards keep the bairro
    QString cidade;
    QString uf;
    QString cep;
    QString pais;
    bool vazio() const;
};

struct Cartao
{
    QString nome; // FN, or N put together
    QList<Telefone> telefones;
    QStringList emails;
    Endereco endereco;
    QDate nascimento; // with the year
    int diaNascimento = 0; // a birthday without the year (--MMDD)
    int mesNascimento = 0;
    QString organizacao;
    QString cargo;
    QString notas;
    QString site;
    QString cpfCnpj; // digits, from X-CPF / X-CNPJ
};

enum class Versao { V30, V40 };

QByteArray escrever(const QList<Cartao>& cartoes, Versao versao);

struct Leitura
{
    QList<Cartao> cartoes;
    int ignorados = 0; // cards without a name
    QStringList motivos;
    QString erro; // the file is refused whole (not a vCard, cut, wrong encoding)
};

Leitura ler(const QByteArray& arquivo);

} // namespace contacts::vcard
