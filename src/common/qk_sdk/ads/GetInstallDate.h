// What the ad glue tells the ad client about the player: the install date as targeting text,
// and whether the network can be reached at all.
#pragma once

#include <string>

// The day the game was first started on this machine, in seconds since 1970: kept in
// "installTimestamp.txt" in the documents folder, written on the first launch and reused by
// every later one. Made on first use (main thread) and kept for the run.
class GetInstallDate {
public:
    static GetInstallDate* getInstance();
    double installDate() const { return m_installDate; }

    // Writes the file with nowSeconds when it does not exist, then answers the file's creation
    // time, or the time written in it where the file system records none; 0 when neither can
    // be read.
    static double readOrWrite(std::string const& documentsFolder, double nowSeconds);

private:
    explicit GetInstallDate(double date) : m_installDate(date) {}
    double m_installDate;
};

// "date=" and the install date with six decimals.
std::string adTargetingText();

// True unless the platform's reachability says the network cannot be reached or cannot tell.
bool isInternetConnectionAvailable();
