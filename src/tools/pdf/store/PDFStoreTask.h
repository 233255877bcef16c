#pragma once

#include "tools/pdf/store/PDFThumbnailLoader.h"

#include <optional>
#include <stop_token>

// One piece of background work of the PDF Studio's store, stopped by whoever
// replaces it or leaves the state it was for.
struct PDFStoreTask {
    CancelToken token;
    // The same wish, for work that takes a job's context.
    mutable std::stop_source stop;

    void cancel() const
    {
        if (token)
            token->store(true);
        stop.request_stop();
    }
    static PDFStoreTask make()
    {
        PDFStoreTask task;
        task.token = makeCancelToken();
        return task;
    }
    // Stops the task, if any, and forgets it.
    static void cancel(std::optional<PDFStoreTask>& task)
    {
        if (task)
            task->cancel();
        task.reset();
    }
};
