#pragma once

// The process entry: one Brimora per user. A later launch hands its arguments
// to the running one and ends.
class BrimoraLauncher {
public:
    static int main(int argc, char** argv);
};
