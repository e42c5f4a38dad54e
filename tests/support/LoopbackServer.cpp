#include "support/LoopbackServer.h"

#include "support/TempDir.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace testsupport {

namespace {

// A fresh P-256 key and a one-hour certificate for 127.0.0.1 signed by it, as PEM files.
bool writeSelfSignedCertificate(std::string const& certPath, std::string const& keyPath) {
    EVP_PKEY* const key = EVP_EC_gen("P-256");
    X509* const cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), 0);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* const name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<unsigned char const*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    FILE* const certFile = ok ? std::fopen(certPath.c_str(), "w") : nullptr;
    FILE* const keyFile = ok ? std::fopen(keyPath.c_str(), "w") : nullptr;
    ok = certFile && keyFile && PEM_write_X509(certFile, cert) &&
         PEM_write_PrivateKey(keyFile, key, nullptr, nullptr, 0, nullptr, nullptr);
    if (certFile)
        std::fclose(certFile);
    if (keyFile)
        std::fclose(keyFile);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

struct LoopbackServer::Impl {
    TempDir folder;
    std::unique_ptr<httplib::Server> server;
    bool https = false;
    int port = -1;
    std::thread thread;
    std::mutex lock;
    std::condition_variable released;
    bool stopping = false;
    std::condition_variable stalledChanged;
    int stalled = 0;
};

LoopbackServer::LoopbackServer(Transport transport) : m_impl(std::make_unique<Impl>()) {
    if (transport == Transport::HttpsSelfSigned) {
        std::string const cert = m_impl->folder.file("cert.pem");
        std::string const key = m_impl->folder.file("key.pem");
        if (writeSelfSignedCertificate(cert, key)) {
            m_impl->server = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        }
        m_impl->https = true;
    } else {
        m_impl->server = std::make_unique<httplib::Server>();
    }
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard<std::mutex> hold(m_impl->lock);
        m_impl->stopping = true;
    }
    m_impl->released.notify_all();
    if (m_impl->thread.joinable()) {
        // stop() only reaches a server whose loop has begun.
        while (!m_impl->server->is_running())
            std::this_thread::yield();
        m_impl->server->stop();
        m_impl->thread.join();
    }
}

void LoopbackServer::serve(std::string const& path, std::string body, std::string contentType) {
    m_impl->server->Get(path, [body = std::move(body), contentType = std::move(contentType)](
                                  httplib::Request const&, httplib::Response& response) {
        response.set_content(body, contentType.c_str());
    });
}

void LoopbackServer::serveStatus(std::string const& path, int status) {
    m_impl->server->Get(path, [status](httplib::Request const&, httplib::Response& response) {
        response.status = status;
        response.set_content("no", "text/plain");
    });
}

void LoopbackServer::redirect(std::string const& path, std::string location) {
    m_impl->server->Get(path, [location = std::move(location)](httplib::Request const&,
                                                               httplib::Response& response) {
        response.set_redirect(location);
    });
}

void LoopbackServer::stall(std::string const& path) {
    Impl* const impl = m_impl.get();
    m_impl->server->Get(path, [impl](httplib::Request const&, httplib::Response& response) {
        std::unique_lock<std::mutex> hold(impl->lock);
        ++impl->stalled;
        impl->stalledChanged.notify_all();
        impl->released.wait(hold, [impl] { return impl->stopping; });
        response.set_content("late", "text/plain");
    });
}

bool LoopbackServer::waitForStalledRequests(int count) {
    std::unique_lock<std::mutex> hold(m_impl->lock);
    return m_impl->stalledChanged.wait_for(hold, std::chrono::seconds(20),
                                           [&] { return m_impl->stalled >= count; });
}

bool LoopbackServer::start() {
    if (!m_impl->server || !m_impl->server->is_valid())
        return false;
    m_impl->port = m_impl->server->bind_to_any_port("127.0.0.1");
    if (m_impl->port <= 0)
        return false;
    httplib::Server* const server = m_impl->server.get();
    m_impl->thread = std::thread([server] { server->listen_after_bind(); });
    return true;
}

std::string LoopbackServer::url(std::string_view path) const {
    return std::string(m_impl->https ? "https" : "http") +
           "://127.0.0.1:" + std::to_string(m_impl->port) + std::string(path);
}

}  // namespace testsupport
