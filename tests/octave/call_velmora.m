function [results, text, warningId] = call_velmora(c, nout)
  % Calls Velmora on case c asking for nout results (5 unless given) and
  % returns them in a cell, with everything the call printed. With nout = 0
  % the cell holds ans, the one result such a call hands back. A warning
  % the call gives (the alpha step's guard) is left out of the text; its
  % identifier comes back in warningId ('' for none).
  if nargin < 2
    nout = 5;
  end
  inputs = velmora_inputs(c);
  results = cell(1, nout);
  lastwarn('');
  backtrace = warning('off', 'backtrace');
  if nout == 0
    text = evalc('Velmora(inputs{:});');
    results = {ans};
  else
    text = evalc('[results{:}] = Velmora(inputs{:});');
  end
  warning(backtrace);
  [~, warningId] = lastwarn();
  text = regexprep(text, '^warning: [^\n]*\n', '', 'lineanchors');
end
