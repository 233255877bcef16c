#pragma once

#include <QObject>

#include <functional>

class Job;

// Calls then with the job once it is no longer running (now, when it has
// already ended), for as long as context lives.
void whenJobEnds(Job* job, QObject* context, std::function<void(const Job& ended)> then);
