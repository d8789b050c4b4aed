#pragma once
// How the process answers the host's signals: SIGINT raises Ctrl-Break; SIGXFSZ is
// ignored so a file-size limit is a short write.
void InstallSignalHandling();
