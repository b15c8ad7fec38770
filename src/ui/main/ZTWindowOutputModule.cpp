// The output module's entry: the window's preview, printing and PDF views, with the output
// layer laying documents out for every part of the program from the first request on.

#include "ZTDocumentOutputViews.h"
#include "ZTWindowOutput.h"

#include "output/ZTDocumentRendering.h"

extern "C" Q_DECL_EXPORT ZTWindowOutput *tolvanaNewWindowOutput(QWidget *window)
{
    ZTDocumentRendering::installAsStandardPdfSource();
    return new ZTDocumentOutputViews(window);
}
