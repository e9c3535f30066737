"""An SMTP server for the e-mail tests, on 127.0.0.1 only.

Run with Debian's /usr/bin/python3 (python3-aiosmtpd). Every message received
is written to the output folder as N.eml (the bytes as received) and N.json
(envelope sender, recipients, the client's port, whether TLS and a login were
in use). With --comandos, every EHLO and AUTH command received is also written
to that file as "EHLO tls|claro" or "AUTH <mechanism> tls|claro", so a test
can tell whether a login was ever attempted, and over what. Prints "PRONTO" on
a line of its own once it accepts connections and runs until its standard
input closes or it is killed.
"""

import argparse
import json
import os
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, syntax

TEXTOS_RECUSA = {
    "mx": "550 refused mailfrom because return MX does not exist",
    "caixa": "550 Sorry, no mailbox here by that name. (#5.1.1)",
}


class Autenticador:
    def __init__(self, usuario, senha):
        self.usuario = usuario.encode()
        self.senha = senha.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login == self.usuario \
                and auth_data.password == self.senha:
            return AuthResult(success=True)
        # handled=False: the server itself answers 535; otherwise it sends nothing.
        return AuthResult(success=False, handled=False)


def em_tls(server):
    # STARTTLS fills session.ssl; TLS from the first byte shows on the transport.
    return server.session.ssl is not None \
        or server.transport.get_extra_info("ssl_object") is not None


class Servidor(SMTP):
    """Records EHLO and AUTH as they arrive, before any check of the server's."""

    trava = threading.Lock()  # one instance per connection, one file for all

    def __init__(self, *args, comandos=None, **kwargs):
        super().__init__(*args, **kwargs)
        self.comandos = comandos

    def registrar(self, linha):
        if self.comandos:
            with Servidor.trava, open(self.comandos, "a") as f:
                f.write("%s %s\n" % (linha, "tls" if em_tls(self) else "claro"))

    @syntax("EHLO hostname")
    async def smtp_EHLO(self, hostname):
        self.registrar("EHLO")
        await super().smtp_EHLO(hostname)

    @syntax("AUTH <mechanism>")
    async def smtp_AUTH(self, arg):
        # Only the mechanism: an initial response carries the password.
        self.registrar("AUTH " + ((arg or "").split() or [""])[0].upper())
        await super().smtp_AUTH(arg)


class Controlador(Controller):
    def __init__(self, *args, comandos=None, **kwargs):
        super().__init__(*args, **kwargs)
        self.comandos = comandos

    def factory(self):
        return Servidor(self.handler, comandos=self.comandos, **self.SMTP_kwargs)


class Caixa:
    def __init__(self, pasta, recusas):
        self.pasta = pasta
        self.recusas = recusas
        self.numero = 0
        self.trava = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        texto = self.recusas.get(address.lower())
        if texto:
            return texto
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.trava:
            self.numero += 1
            n = self.numero
        base = os.path.join(self.pasta, "%03d" % n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({
                "de": envelope.mail_from,
                "para": envelope.rcpt_tos,
                "porta_cliente": session.peer[1],
                "tls": em_tls(server),
                "autenticado": bool(session.authenticated),
            }, f)
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--porta", type=int, required=True)
    p.add_argument("--pasta", required=True)
    p.add_argument("--usuario")
    p.add_argument("--senha")
    p.add_argument("--certificado")
    p.add_argument("--chave")
    p.add_argument("--comandos", help="file that receives the EHLO and AUTH commands")
    p.add_argument("--tls-implicito", action="store_true",
                   help="TLS from the first byte (as on port 465) instead of STARTTLS")
    p.add_argument("--sem-mecanismo", action="append", default=[],
                   help="a login mechanism (LOGIN, PLAIN) the server does not offer")
    p.add_argument("--recusar", action="append", default=[],
                   help="endereco=mx|caixa: refuse that recipient with the given text")
    a = p.parse_args()

    recusas = {}
    for r in a.recusar:
        endereco, _, tipo = r.partition("=")
        recusas[endereco.lower()] = TEXTOS_RECUSA[tipo or "mx"]

    parametros = {"enable_SMTPUTF8": True}
    if a.usuario:
        # The server takes a login without TLS too: refusing it is the client's part.
        parametros.update(authenticator=Autenticador(a.usuario, a.senha or ""),
                          auth_required=True, auth_require_tls=False)
        if a.sem_mecanismo:
            parametros.update(auth_exclude_mechanism=[m.upper() for m in a.sem_mecanismo])
    implicito = None
    if a.certificado:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.certificado, a.chave)
        if a.tls_implicito:
            implicito = contexto
        else:
            parametros.update(tls_context=contexto, require_starttls=False)

    controlador = Controlador(Caixa(a.pasta, recusas), hostname="127.0.0.1", port=a.porta,
                              ssl_context=implicito, comandos=a.comandos, **parametros)
    controlador.start()
    print("PRONTO", flush=True)
    try:
        sys.stdin.read()
    finally:
        controlador.stop()


if __name__ == "__main__":
    main()
