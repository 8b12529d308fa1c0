// A real tilefall-server process for a test or a benchmark: started with the given
// arguments on a free port, stopped (SIGTERM, then waited for) when it goes.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tf::server::test {

class ServerProcess {
public:
    ServerProcess(const std::string& program, std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        args.insert(args.begin(), program);
        for (const char* a : {"--port", "0"}) args.emplace_back(a);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        // "tilefall-server: listening on http://HOST:PORT (store ...)"
        FILE* in = fdopen(out[0], "r");
        char line[512];
        if (in && std::fgets(line, sizeof line, in)) {
            const std::string text = line;
            const std::size_t colon = text.find(':', text.find("//"));
            if (colon != std::string::npos) port_ = std::atoi(text.c_str() + colon + 1);
        }
        if (in) std::fclose(in);
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }  // 0 when it did not start
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace tf::server::test
