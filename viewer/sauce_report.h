#pragma once
// --sauce: the SAUCE record of the checked picture, after the report and before the
// menu; "No SAUCE record" when it has none.
void ReportSauce();
