#pragma once

#include "agenda/contacts/sites/TextosSites.h"

#include <QString>

// The rules of the web site bookmarks: what is stored of a typed address,
// which stored addresses can be opened, and the texts the windows show.
namespace sites {

// The address as stored: a leading "http://" or "https://" (any capitals) is
// dropped, nothing else; blanks around it are trimmed.
QString enderecoParaGravar(const QString& digitado);

// Only addresses beginning with "www" (any capitals) are opened from the list.
bool podeAbrir(const QString& site);
// What the browser is given.
QString enderecoParaAbrir(const QString& site);

// The largest login and password, in UTF-8 bytes, that fit their columns once
// enciphered (columns of 255 characters).
int maxLogin();
int maxSenha();

// Why a site cannot be saved; empty when it can.
QString recusaGravar(const QString& endereco, const QString& login, const QString& senha);

} // namespace sites
