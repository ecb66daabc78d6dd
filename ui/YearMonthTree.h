#pragma once

// Rebuilds tv_YearMonth: the root "File" and one child per month folder of the current account.
void FillYearMonthTree();
